// Traffic cars, pedestrians and the distance switches on small fixtures.
#include <gtest/gtest.h>

#include "engine/engine_fixture.hpp"

#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "game/world/CivilHit.hpp"
#include "game/world/Object_ON_OFF.hpp"
#include "game/world/RoutationCon.hpp"
#include "game/world/TrafficAI.hpp"
#include "game/world/Tyre_Rotate.hpp"
#include "game/world/destroyman.hpp"
#include "game/world/fallow.hpp"
#include "game/world/finddistance.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {
namespace {

// The engine fixture with the physics world, and a 2 m box to put before the sensors.
struct WorldFixture : testing::EngineFixture {
  WorldFixture() { PhysicsWorld::of(engine); }
  // The box reaches 1 m from `at` along each axis, so a test that wants its near face at some
  // distance adds 1 to that distance.
  GameObject& block(const std::string& tag, glm::vec3 at) {
    GameObject& o = engine.create("block-" + tag);
    o.tag = tag;
    o.local_position = at;
    o.add<BoxCollider>(glm::vec3(2.0f));
    return o;
  }
};

// A traffic car at the origin driving along +z, its three sensors in front of it.
struct TrafficCar {
  GameObject* root = nullptr;
  TrafficAI* ai = nullptr;
  WaypointFollower* follower = nullptr;
  std::vector<GameObject*> wheels;

  explicit TrafficCar(Engine& engine) {
    root = &engine.create("TrafficCar");
    root->tag = "Traffic";
    follower = &root->add<WaypointFollower>();
    // The second point lies 1000 m off, so no test here drives the car to the end of its path.
    follower->points = {{0, 0, 0}, {0, 0, 1000}};
    follower->speed = 0.0f;  // sensed before it moves: the tests set the speed they need
    ai = &root->add<TrafficAI>();
    ai->wm = *follower;
    const glm::vec3 sensors[] = {{0, 0.5f, 2.5f}, {-0.8f, 0.5f, 2.5f}, {0.8f, 0.5f, 2.5f}};
    // Slot order must match `sensors`: `car` gets the middle one, `car1` the one at x = -0.8 and
    // `car2` the one at x = 0.8. The cases that speak of a front, second and third sensor rest on
    // this pairing.
    Ref<GameObject>* slots[] = {&ai->car, &ai->car1, &ai->car2};
    for (int i = 0; i < 3; ++i) {
      GameObject& s = engine.create("sensor" + std::to_string(i), root);
      s.local_position = sensors[i];
      *slots[i] = s;
    }
    for (int i = 0; i < 4; ++i) {
      GameObject& w = engine.create("wheel" + std::to_string(i), root);
      w.add<Tyre_Rotate>();
      wheels.push_back(&w);
      // The same wheel objects go to the script and to `wheels`, so the tests look at exactly what
      // the script switches.
      ai->tyres.emplace_back(w);
    }
  }
  // Not the opposite of wheels_off(): with some wheels on and some off both return false, so a
  // test that expects either one also rules out a mixed state.
  bool wheels_on() const {
    for (GameObject* w : wheels)
      if (!w->get<Tyre_Rotate>()->enabled()) return false;
    return true;
  }
  bool wheels_off() const {
    for (GameObject* w : wheels)
      if (w->get<Tyre_Rotate>()->enabled()) return false;
    return true;
  }
};

TEST(WorldTraffic, TheFirstSensorThatHitsAnythingDecidesTheFrame) {
  struct Case {
    const char* what;
    const char* tag;
    float x;  // across the car: 0 before the front sensor only, -1.5 before the second only
    bool stops;
  };
  // The same tag can count for one sensor and not for another: "Player" stops the car from the
  // front sensor but not from the second. A box at x = -1.5 spans -2.5 to -0.5, which takes in the
  // sensor line at -0.8 and leaves those at 0 and 0.8 clear.
  const Case cases[] = {
      {"player before the front sensor", "Player", 0.0f, true},
      {"traffic before the front sensor", "Traffic", 0.0f, true},
      {"a wall before the front sensor", "", 0.0f, false},
      {"a car before the second sensor", "Car", -1.5f, true},
      {"the player before the second sensor alone", "Player", -1.5f, false},
      {"traffic before the third sensor", "Traffic", 1.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldFixture f;
    TrafficCar car(f.engine);
    car.follower->speed = 2.0f;
    // 2 m boxes off the centre line are seen by one side sensor only.
    f.block(c.tag, {c.x, 0.5f, 2.5f + 8.0f + 1.0f});
    // The box's near face is at z = 10.5, 8 m beyond the sensors at z = 2.5. One frame gives one
    // braking step, 2.0 to 1.85.
    f.frames(1);
    if (c.stops) {
      EXPECT_FLOAT_EQ(car.follower->speed, 2.0f - 0.15f);
      EXPECT_TRUE(car.wheels_off());
    } else {
      EXPECT_FLOAT_EQ(car.follower->speed, 2.0f);
      EXPECT_TRUE(car.wheels_on());
    }
  }
}

TEST(WorldTraffic, BrakesByAStepAFrameToAStandThenCruisesAgainWhenClear) {
  WorldFixture f;
  TrafficCar car(f.engine);
  // 0.4 is no multiple of the 0.15 step, so the third step would overshoot to -0.05 and has to be
  // held at zero.
  car.follower->speed = 0.4f;
  GameObject& player = f.block("Player", {0, 0.5f, 2.5f + 8.0f + 1.0f});
  f.frames(1);
  EXPECT_NEAR(car.follower->speed, 0.25f, 1e-6f);
  f.frames(1);
  EXPECT_NEAR(car.follower->speed, 0.1f, 1e-6f);
  f.frames(1);
  EXPECT_EQ(car.follower->speed, 0.0f);  // 0.1 - 0.15 stops at 0, never below
  // Further frames with the player still ahead must neither push the speed below zero nor start
  // the car again.
  f.frames(5);
  EXPECT_EQ(car.follower->speed, 0.0f);
  EXPECT_TRUE(car.wheels_off());
  f.engine.destroy_now(player);
  f.frames(2);
  // The way back up is not a mirror of the braking: two frames after the block is gone the speed
  // is already the full cruise speed.
  EXPECT_EQ(car.follower->speed, TrafficAI::cruise_speed);
  EXPECT_TRUE(car.wheels_on());
}

TEST(WorldTraffic, AWheelTurnsAFixedStepAFrameWhileOn) {
  WorldFixture f;
  GameObject& wheel = f.engine.create("wheel");
  Tyre_Rotate& spin = wheel.add<Tyre_Rotate>();
  f.frames(2);
  const glm::vec3 up_after_two = wheel.up();
  // Two frames make 50 degrees, so the step is 25 degrees a frame. The cosine is the same for
  // either direction of turn, so the sense of rotation is left open here.
  EXPECT_NEAR(up_after_two.y, std::cos(glm::radians(50.0f)), 1e-4f);
  spin.set_enabled(false);
  f.frames(3);
  EXPECT_NEAR(wheel.up().y, up_after_two.y, 1e-6f);
}

// A pedestrian as the scripts expect it: a root, and under it the body with its collider, rigid
// body, animator, follower and destroyman.
struct Pedestrian {
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  destroyman* script = nullptr;
  AudioSource* sound = nullptr;
  explicit Pedestrian(Engine& engine, glm::vec3 at) {
    root = &engine.create("Walker");
    // Position is set on the root and the body stays at its local origin. With a height of 0.9 the
    // 1.8 m tall collider has its underside at y = 0.
    root->local_position = at;
    body = &engine.create("Body", root);
    body->tag = "Man";
    body->add<BoxCollider>(glm::vec3(0.5f, 1.8f, 0.5f));
    body->add<Rigidbody>(RigidbodyDef{.mass = 70.0f});
    body->add<Animator>();
    body->add<WaypointFollower>().speed = 0.0f;
    sound = &body->add<AudioSource>();
    script = &body->add<destroyman>();
    script->hitsound = *sound;
    // The tests ask the animator for this clip by its name, so the two strings must agree.
    script->anim2.name = "fall";
    script->anim2.length = 1.0f;
  }
};

TEST(WorldPedestrians, APlayerHitPlaysTheFallPushesAndRemovesTheWalker4SecondsAfterTheFirstHit) {
  WorldFixture f;
  Pedestrian man(f.engine, {0, 0.9f, 0});
  f.frames(1);
  GameObject& player = f.engine.create("PlayerCar");
  player.tag = "Player";
  // The watch is on the root, although the script and the collision belong to the body below it:
  // the whole walker has to go. It can still be asked once the object no longer exists.
  const LifeWatch root_life = life_of(*man.root);
  // The handler is called directly, so the player needs a tag but no collider, and the moment of
  // the hit is exact.
  man.script->on_collision_enter(Collision{player});
  EXPECT_TRUE(man.body->get<Animator>()->is_playing("fall"));
  EXPECT_FALSE(man.body->get<WaypointFollower>()->enabled());
  f.frames(2);
  EXPECT_GT(glm::length(man.body->get<Rigidbody>()->velocity()), 0.0f);
  f.frames(60);
  man.script->on_collision_enter(Collision{player});  // a second hit within the 4 s
  // At 60 frames a second this check falls 232 frames, about 3.87 s, after the first hit, and the
  // next one at 247 frames, about 4.12 s. Had the second hit at frame 62 restarted the wait, the
  // walker would last until about frame 302.
  f.frames(60 * 3 - 10);
  EXPECT_FALSE(root_life.expired());
  f.frames(15);
  EXPECT_TRUE(root_life.expired());
}

TEST(WorldPedestrians, OnlyThePlayerKnocksAPedestrianDown) {
  WorldFixture f;
  Pedestrian man(f.engine, {0, 0.9f, 0});
  GameObject& traffic = f.block("Traffic", {10, 0, 0});
  man.script->on_collision_enter(Collision{traffic});
  EXPECT_FALSE(man.body->get<Animator>()->is_playing());
  EXPECT_TRUE(man.body->get<WaypointFollower>()->enabled());
}

TEST(WorldPedestrians, ACivilZoneFreezesAWalkerAndIgnoresOthers) {
  WorldFixture f;
  GameObject& zone = f.engine.create("Crossing");
  CivilHit& civil = zone.add<CivilHit>();
  civil.hitsound = zone.add<AudioSource>();
  GameObject& walker = f.engine.create("Walker");
  // The follower sits on the parent while the tag, collider and animator are on the child. The
  // zone is handed the child and must reach up to stop the walking.
  walker.add<WaypointFollower>();
  GameObject& body = f.engine.create("Body", &walker);
  body.tag = "Man";
  body.add<BoxCollider>(glm::vec3(0.5f));
  body.add<Animator>();
  GameObject& other = f.block("Car", {5, 0, 0});
  civil.on_trigger_enter(other);
  EXPECT_TRUE(other.get<Collider>()->enabled());
  civil.on_trigger_enter(body);
  EXPECT_FALSE(body.get<Collider>()->enabled());
  EXPECT_FALSE(body.get<Animator>()->enabled());
  EXPECT_FALSE(walker.get<WaypointFollower>()->enabled());
}

TEST(WorldPedestrians, APassengerWalksAFixedStepAFrameToTheBusAndIsGoneThere) {
  WorldFixture f;
  GameObject& bus = f.engine.create("BusDoor");
  bus.tag = "HandleTrigger";
  bus.local_position = {0, 0, 10};
  GameObject& man = f.engine.create("Passenger");
  man.add<fallow>();
  f.frames(10);
  // 0.2 m in 10 frames is 0.02 m a frame. The door 10 m off would take some 500 frames, so the
  // arrival is triggered by hand below.
  EXPECT_NEAR(man.position().z, 0.2f, 1e-4f);
  EXPECT_NEAR(man.position().x, 0.0f, 1e-4f);
  const LifeWatch life = life_of(man);
  man.get<fallow>()->on_trigger_enter(bus);
  f.frames(1);
  EXPECT_TRUE(life.expired());
}

TEST(WorldSwitches, DistanceSwitchesShowWithinTheirRangeAndHideBeyond) {
  struct Case {
    float distance;
    bool near_shown;  // finddistance, 30
    bool far_shown;   // Object_ON_OFF, 40
  };
  // Both limits are inclusive: at exactly 30 and exactly 40 the object still shows, and 0.1
  // further it is hidden.
  const Case cases[] = {{29.9f, true, true}, {30.0f, true, true}, {30.1f, false, true}, {40.0f, false, true}, {40.1f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    WorldFixture f;
    GameObject& player = f.engine.create("Car");
    player.tag = "Player";
    GameObject& man = f.engine.create("Man");
    man.local_position = {c.distance, 0, 0};
    GameObject& prop = f.engine.create("Prop");
    prop.local_position = {0, 0, c.distance};
    // The switches live on an object of their own, apart from the man and the prop they hide.
    GameObject& switches = f.engine.create("Switches");
    switches.add<finddistance>().man = man;
    switches.add<Object_ON_OFF>().myBody = prop;
    f.frames(1);
    EXPECT_EQ(man.active_self(), c.near_shown);
    EXPECT_EQ(prop.active_self(), c.far_shown);
  }
}

TEST(WorldSwitches, NoPlayerIsLoggedAndTheNextFrameTriesAgain) {
  WorldFixture f;
  GameObject& man = f.engine.create("Man");
  man.local_position = {100, 0, 0};
  f.engine.create("Switches").add<finddistance>().man = man;
  f.frames(1);
  // At 100 m the man is well out of range, yet he stays shown while there is no player to measure
  // from. The same distance hides him one frame after a player appears.
  EXPECT_TRUE(man.active_self());
  EXPECT_TRUE(f.log.contains("finddistance"));
  f.engine.create("Car").tag = "Player";
  f.frames(1);
  EXPECT_FALSE(man.active_self());
}

// A knocked-down walker is removed 4 s after the hit; its switch must not fail every frame after.
TEST(WorldSwitches, ASwitchWhoseWalkerWasRemovedStopsQuietly) {
  WorldFixture f;
  f.engine.create("Car").tag = "Player";
  Pedestrian man(f.engine, {5, 0.9f, 0});
  finddistance& near = f.engine.create("Switches").add<finddistance>();
  near.man = *man.root;
  // One frame with the walker alive comes first, so the switch has already worked normally before
  // its target goes.
  f.frames(1);
  f.engine.destroy(*man.root);
  f.frames(3);
  EXPECT_FALSE(f.log.contains("finddistance"));
  // It turns itself off, which sets a removed target apart from a missing player, where the switch
  // logs and keeps trying.
  EXPECT_FALSE(near.enabled());
}

TEST(WorldSwitches, ASpinnerTurnsItsSpeedInDegreesPerSecondOfScaledTime) {
  WorldFixture f;
  GameObject& sign = f.engine.create("Sign");
  sign.add<RoutationCon>();
  f.frames(60);
  EXPECT_NEAR(sign.euler().y, 15.0f, 0.01f);
  f.engine.time().set_scale(0.0f);
  f.frames(30);
  // Unscaled time would have added 7.5 degrees in these 30 frames; at scale 0 the sign must stand
  // still.
  EXPECT_NEAR(sign.euler().y, 15.0f, 0.01f);
}

}  // namespace
}  // namespace rc
