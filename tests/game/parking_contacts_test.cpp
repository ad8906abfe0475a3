// The player car's contact rules, pickups and brake lights, in the real parking scene. Most
// contacts are handed to the car's script as the physics would; one crash is driven for real.
#include "engine/animation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render.hpp"
#include "game/parking/breaklights.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "tests/game/parking_fixture.hpp"

namespace rc::testing {
namespace {

// Loads the parking scene and hands contacts straight to the player's script, then reads the
// outcome from the manager's panels, the obstacle's material, the car's rigidbody and the log. The
// constructor starts a level and skips the opening flight, so a test built on it begins in play. A
// contact's first effects show at once, while completion and failure come a second or two later
// and need the clock moved on with seconds or frames. One test reaches a cone through the physics
// instead, and the last ones work the lamps, pause, engine and horn.
struct Contacts {
  ParkingFixture f;
  explicit Contacts(int level = 1, int car = 0) {
    f.start(level, car);
    f.call(f.gm(), "SkipCameraAnim");
  }
  playerScript& car() { return *f.player().get<playerScript>(); }
  void touch(GameObject& other) { car().on_collision_enter(Collision{other}); }
  void enter(GameObject& other) { car().on_trigger_enter(other); }
  // The path is taken under the level being played: on level 5, "Star 1" becomes "Level 5/Star 1".
  // A name the scene lacks throws in the fixture, so it cannot reach a test as a null object.
  GameObject& level_object(const std::string& path) { return f.object("Level " + std::to_string(f.gm().level) + "/" + path); }
  glm::vec4 colour(GameObject& o) { return o.get<MeshRenderer>()->current_material().color; }
  bool frozen() { return f.player().get<Rigidbody>()->is_kinematic(); }
  bool chase_on() { return f.gm().DriveCam->get<ChaseCamera>()->enabled(); }
};

constexpr glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};

TEST(ParkingBay, TouchingTheBayParksTheCarAndCompletesASecondLater) {
  Contacts t;
  GameObject& bay = t.level_object("Bay/Destination");
  t.touch(bay);
  EXPECT_TRUE(t.car().collide);
  EXPECT_TRUE(t.frozen());
  EXPECT_FALSE(t.chase_on());
  Gamemanager& gm = t.f.gm();
  ASSERT_TRUE(gm.fireWork->active_self());
  ASSERT_TRUE(gm.fireWork2->active_self());
  // The two effects stand two units either side of the bay along the world's z axis, whichever way
  // the bay is turned.
  EXPECT_EQ(gm.fireWork->position(), bay.position() + glm::vec3(0.0f, 0.0f, 2.0f));
  EXPECT_EQ(gm.fireWork2->position(), bay.position() - glm::vec3(0.0f, 0.0f, 2.0f));
  EXPECT_TRUE(t.car().s1->is_playing());
  // A crash within that second is ignored.
  GameObject& cone = t.level_object("Cone 1");
  // Read after the bay contact and before the cone is touched, so a blink started by the ignored
  // crash would show as a difference.
  const glm::vec4 before = t.colour(cone);
  t.f.seconds(0.5);
  t.touch(cone);
  EXPECT_FALSE(t.f.logged("collide with"));
  EXPECT_EQ(t.colour(cone), before);
  // Brackets the one second delay: 0.5 + 0.4 = 0.9 s is still too early, and another 0.2 s makes
  // 1.1 s, just past it.
  t.f.seconds(0.4);
  EXPECT_FALSE(t.f.logged("Level Completed Was"));
  t.f.seconds(0.2);
  EXPECT_TRUE(t.f.logged("Level Completed Was ==== 1"));
  EXPECT_TRUE(gm.panelGameCompleat->active_self());
  EXPECT_FALSE(gm.gameOver);
}

TEST(ParkingCrash, TheObstacleBlinksRedForTwoSecondsThenTheLevelFailsAndItStaysRed) {
  Contacts t;
  GameObject& cone = t.level_object("Cone 1");
  GameObject& other = t.level_object("Cone 2");  // same look, its own material
  const glm::vec4 own = t.colour(cone);
  t.touch(cone);
  EXPECT_TRUE(t.f.logged("collide with Cone 1"));
  Gamemanager& gm = t.f.gm();
  EXPECT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.NewTarget.get_if(), &cone);
  EXPECT_EQ(gm.height, 5.0f);
  EXPECT_FALSE(gm.panelGamePlay->active_self());
  EXPECT_FALSE(t.chase_on());
  EXPECT_TRUE(t.frozen());
  EXPECT_TRUE(t.car().audioo->is_playing());
  // Red at 0, its colour at 0.5, red at 1.0, its colour at 1.5, red and failed at 2.0.
  std::vector<bool> red_at;  // at 0.25, 0.75, 1.25 and 1.75 s
  t.f.seconds(0.25);
  for (int i = 0; i < 4; ++i) {
    red_at.push_back(t.colour(cone) == red);
    // No wait follows the last sample, so the clock stands at 0.25 + 3 * 0.5 = 1.75 s. The fail
    // panel is then checked before its time, and the next 0.3 s carries it to 2.05 s.
    if (i < 3) t.f.seconds(0.5);
  }
  EXPECT_EQ(red_at, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(gm.panelGamefail->active_self());
  t.f.seconds(0.3);
  EXPECT_TRUE(gm.panelGamefail->active_self());
  EXPECT_EQ(t.colour(cone), red);
  EXPECT_EQ(t.car().aa, 2);
  // The colour in own came from Cone 1, so this relies on both cones starting out alike; it fails
  // if the blink paints a material they share.
  EXPECT_EQ(t.colour(other), own);
  // Two more seconds show that the blinking has ended for good and that the failure was counted
  // once.
  t.f.seconds(2);
  EXPECT_EQ(t.colour(cone), red);
  EXPECT_EQ(t.f.shared<GamemanagerShared>().skip, 1);
}

TEST(ParkingCrash, OnlyTheFirstCrashCounts) {
  Contacts t(4);
  GameObject& first = t.level_object("Wall 7");
  GameObject& second = t.level_object("Parked car 1");
  const glm::vec4 second_colour = t.colour(second);
  t.touch(first);
  // The second contact falls inside the first obstacle's two seconds of blinking. The later 1.5 s
  // brings the total to 2.2 s, just past the failure of the first.
  t.f.seconds(0.7);
  t.touch(second);
  EXPECT_EQ(t.f.gm().NewTarget.get_if(), &first);
  EXPECT_EQ(t.colour(second), second_colour);
  t.f.seconds(1.5);
  EXPECT_EQ(t.f.shared<GamemanagerShared>().skip, 1);
}

TEST(ParkingCrash, GroundPickupsAndLiftPartsAreHarmlessAndAnythingElseFails) {
  struct Case {
    const char* tag;
    bool fails;
  };
  for (const Case c : {Case{"Ground", false}, Case{"star", false}, Case{"lift", false}, Case{"midbreaker", false},
                       Case{"", true}, Case{"Vehicle", true}}) {
    // A new scene for each tag, because a crash leaves the car in a state where later contacts are
    // ignored.
    Contacts t;
    GameObject& thing = t.f.engine.create("Thing");
    thing.tag = c.tag;
    // The crash blinks the obstacle's material, so the made-up object needs a renderer to be a
    // fair obstacle.
    thing.add<MeshRenderer>(MeshDesc{MeshKind::box, glm::vec3(1.0f)});
    t.touch(thing);
    t.f.seconds(2.2);
    EXPECT_EQ(t.f.gm().panelGamefail->active_self(), c.fails) << "tag '" << c.tag << "'";
    EXPECT_EQ(t.car().collide, c.fails) << "tag '" << c.tag << "'";
  }
}

TEST(ParkingCrash, WithNoManagerObjectNothingHappens) {
  Contacts t;
  // The manager itself lives on and only its object's name changes, so this pins down that the
  // car's script depends on that name.
  t.f.gm().object().name = "Renamed";
  t.touch(t.level_object("Cone 1"));
  t.touch(t.level_object("Bay/Destination"));
  // Longer than both the one second to completion and the two seconds to failure, so neither can
  // still be pending.
  t.f.seconds(2.5);
  EXPECT_FALSE(t.car().collide);
  EXPECT_FALSE(t.frozen());
  EXPECT_FALSE(t.f.logged("Level Completed Was"));
}

TEST(ParkingCrash, DrivingIntoAConeFailsTheLevel) {
  Contacts t;
  GameObject& car = t.f.player();
  // Lined up with the cone at the bay's left corner, a few metres short of it.
  const glm::vec3 cone = t.level_object("Cone 1").position();
  // Six units back along z from the cone and with no rotation, so the accelerator alone carries
  // the car into it without steering.
  car.get<Rigidbody>()->teleport({cone.x, 0.05f, cone.z - 6.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Set directly to pass over the start sequence, which would otherwise use up about a second of
  // the drive.
  car.get<VehicleController>()->engine_running = true;
  t.f.engine.input().set(Action::accelerate, true);
  t.f.seconds(4);
  t.f.engine.input().set(Action::accelerate, false);
  EXPECT_TRUE(t.f.logged("collide with Cone 1"));
  t.f.seconds(2);
  EXPECT_TRUE(t.f.gm().panelGamefail->active_self());
  EXPECT_FALSE(t.f.logged("Level Completed Was"));
}

// ---- pickups ----

TEST(ParkingStars, ThreeStarsThenTheBayPayFifteenEverywhere) {
  Contacts t(5);  // three stars
  t.f.prefs.set_int(key::coins, 20);
  t.f.prefs.set_int(key::Cash, 100);
  for (int k = 1; k <= 3; ++k) t.enter(t.level_object("Star " + std::to_string(k)));
  // Collected stars are looked for only after a frame has run, which gives the scene time to drop
  // them.
  t.f.frames(1);
  EXPECT_EQ(t.f.engine.find("Level 5/Star 1"), nullptr);
  EXPECT_EQ(t.f.gm().cointext->text, "15");
  // Three stars at 5 each: coins goes from 20 to 35 at the pickups, while Cash goes from 100 to
  // 115 only once the bay has completed the level.
  EXPECT_EQ(t.f.prefs.get_int(key::coins), 35);
  t.touch(t.level_object("Bay/Destination"));
  t.f.seconds(1.2);
  EXPECT_EQ(t.f.gm().coincmpletetext->text, "15");
  EXPECT_EQ(t.f.prefs.get_int(key::Cash), 115);
}

// A crash shuts out further obstacle contacts, but stars arrive through on_trigger_enter, which
// stays open.
TEST(ParkingStars, PickupsStillCountAfterACrash) {
  Contacts t(5);
  t.touch(t.level_object("Cone 1.1"));
  t.enter(t.level_object("Star 1"));
  EXPECT_EQ(t.f.gm().c, 5);
}

TEST(ParkingLift, DrivingOntoTheLiftStartsItsRideAndTheBarrierOpensTheFirstArm) {
  {
    Contacts t(20);
    GameObject& lift = t.level_object("Lift 2");
    ASSERT_EQ(lift.tag, "lift");
    Animator& ride = *lift.get<Animator>();
    EXPECT_FALSE(ride.enabled());
    t.enter(lift);
    t.f.frames(1);
    EXPECT_TRUE(ride.enabled());
    EXPECT_TRUE(ride.is_playing("lift"));
    // The ride's end is bound to liftup: a car held still for the ride is driven by physics again.
    t.f.player().get<Rigidbody>()->set_kinematic(true);
    // Half a second before the ride's end the car must still be held; the next 0.7 s passes the
    // end by about 0.2 s, when the bound operation has let it go.
    t.f.seconds(ride.length("lift") - 0.5f);
    EXPECT_TRUE(t.frozen());
    t.f.seconds(0.7);
    EXPECT_GT(lift.position().y, 1.85f);  // its plate level with the deck
    EXPECT_FALSE(t.frozen());
  }
  {
    Contacts t(19);
    GameObject& sensor = t.level_object("Boom 3/Sensor");
    Animator& arm = *t.level_object("Boom 3/Arm").get<Animator>();
    EXPECT_FALSE(arm.enabled());
    t.enter(sensor);
    t.f.frames(1);
    EXPECT_TRUE(arm.enabled());
    t.f.seconds(2);
    EXPECT_GT(t.level_object("Boom 3/Arm").euler().z, 70.0f);
  }
}

// ---- brake lights ----

TEST(ParkingBrakeLights, TheSelectedCarsLampsLightWhileBraking) {
  struct Case {
    int car;
    int lit;  // index into lights, lights_3, lights_2 order of the cars; -1 none
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, -1}}) {
    ParkingFixture f;
    // There is no car 5 to wake, so that case starts with car 0 and changes the saved number
    // afterwards. That no lamp lights shows the number is read when braking, not at scene start.
    f.start(1, c.car == 5 ? 0 : c.car);
    f.prefs.set_int(key::Cars, c.car);
    breaklights& lamps = *f.engine.component<breaklights>();
    // Reordered so that the index is the car's number: car 1 has lights_3 and car 2 has lights_2.
    GameObject* by_car[3] = {lamps.lights.get_if(), lamps.lights_3.get_if(), lamps.lights_2.get_if()};
    f.call(lamps, "bbreak");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(by_car[i]->active_self(), i == c.lit) << "Cars " << c.car << ", car " << i;
    f.call(lamps, "bbreak_off");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(by_car[i]->active_self());
  }
}

TEST(ParkingBrakeLights, TheBrakeKeyLightsThemWhileHeld) {
  Contacts t(1, 2);
  GameObject& lamps = *t.f.engine.component<breaklights>()->lights_2;
  // With the engine stopped, the brake key would begin the start sequence, so it is set running
  // first.
  t.f.player().get<VehicleController>()->engine_running = true;
  t.f.engine.input().set(Action::brake, true);
  t.f.frames(3);
  EXPECT_TRUE(lamps.active_self());
  t.f.engine.input().set(Action::brake, false);
  t.f.frames(3);
  EXPECT_FALSE(lamps.active_self());
}

}  // namespace
}  // namespace rc::testing

namespace rc::testing {
namespace {

// ---- the held controls and the keys for the on-screen ones ----

TEST(ParkingKeys, EscapePausesAndResumesTheFirstPedalStartsTheEngineAndTheHornSoundsWhileHeld) {
  Contacts t;
  Input& in = t.f.engine.input();
  // One frame down and one frame up, so that the next tap counts as a new press.
  auto tap = [&](Action a) {
    in.set(a, true);
    t.f.frames(1);
    in.set(a, false);
    t.f.frames(1);
  };
  tap(Action::pause);
  EXPECT_EQ(t.f.engine.time().scale(), 0.0f);
  EXPECT_TRUE(t.f.gm().panelGamePaus->active_self());
  // The same key has to work while the time scale is 0, so input must be handled on frames in
  // which no game time passes.
  tap(Action::pause);
  EXPECT_EQ(t.f.engine.time().scale(), 1.0f);
  EXPECT_TRUE(t.f.gm().panelGamePlay->active_self());

  VehicleController& car = *t.f.player().get<VehicleController>();
  in.set(Action::accelerate, true);
  t.f.frames(1);
  EXPECT_FALSE(t.f.gm().StartButton->active_self());
  // The pedal stays down throughout: its first frame starts the engine, which runs about a second
  // later, and the remaining half second gets the car moving.
  t.f.seconds(1.5);
  EXPECT_TRUE(car.engine_running);
  EXPECT_GT(car.speed_kmh, 1.0f);
  in.set(Action::accelerate, false);

  in.set(Action::horn, true);
  t.f.frames(2);
  EXPECT_TRUE(t.f.gm().hornn->is_playing());
  in.set(Action::horn, false);
  t.f.frames(2);
  EXPECT_FALSE(t.f.gm().hornn->is_playing());
}

}  // namespace
}  // namespace rc::testing
