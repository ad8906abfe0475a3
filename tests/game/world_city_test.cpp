// Traffic, people and guidance in the mission city itself.
#include <algorithm>
#include <cmath>

#include "content/city.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui.hpp"
#include "game/world/My_camera.hpp"
#include "game/world/ObjectiveBeacon.hpp"
#include "game/world/RouteLine.hpp"
#include "game/world/RoutePointer.hpp"
#include "game/world/TrafficAI.hpp"
#include "game/world/Tyre_Rotate.hpp"
#include "game/world/destroyman.hpp"
#include "game/world/my_displaydistance.hpp"
#include "packages/navhud/navigation_hud.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

// Plays the mission city frame by frame and checks how traffic, walkers, the minimap and the
// guidance to the objective react to the player. CityFixture starts level 1, and its helpers place
// the player's car, put up obstacles and clear away other traffic. A test arranges the scene, runs
// some frames so the scripts can respond, then reads the components. Two tests use MissionFixture
// directly, for a different set-up or level. The long traffic run at the end is disabled by
// default.
struct CityFixture : MissionFixture {
  CityFixture() {
    drive(1);
    frames(5);
  }
  TrafficAI& traffic(int i) { return object("Traffic/Traffic " + std::to_string(i)).need<TrafficAI>(); }
  bool wheels_on(TrafficAI& ai) {
    bool all = true;
    // One stopped tyre makes the result false, so a true result means that all of them turn, while
    // a false one does not say how many have stopped.
    for (const Ref<GameObject>& t : ai.tyres) all = all && t->need<Tyre_Rotate>().enabled();
    return all;
  }
  // Puts the player car somewhere at rest, facing along `heading`.
  void put_player(const glm::vec3& at, const glm::vec3& heading) {
    Rigidbody& rb = player().need<Rigidbody>();
    // The heading should be of unit length, as glm expects. The velocity is cleared afterwards
    // because a car that was already driving would otherwise carry its old speed to the new place.
    rb.teleport(at, glm::quatLookAtLH(heading, glm::vec3(0.0f, 1.0f, 0.0f)));
    rb.set_velocity(glm::vec3(0.0f));
  }
  // A box on the default ray layer, kinematic so nothing pushes it.
  GameObject& block(const std::string& tag, const glm::vec3& at, glm::vec3 size) {
    GameObject& b = engine.create("Block " + tag);
    b.tag = tag;
    b.set_position(at);
    b.add<BoxCollider>(size);
    return b;
  }
  // Stops the rest of the traffic so nothing else comes into a car's view.
  void only(TrafficAI& keep) {
    for (GameObject* c : engine.find_all_with_tag("Traffic"))
      if (c != &keep.object()) c->set_active(false);
  }
};

TEST(WorldCity, TheCityHasTrafficWithSensorsOutsideItsCarsAndWalkersAsTheScriptsExpect) {
  CityFixture f;
  const auto cars = f.engine.find_all_with_tag("Traffic");
  EXPECT_GE(cars.size(), 30u);
  for (GameObject* c : cars) {
    const TrafficAI& ai = c->need<TrafficAI>();
    const BoxCollider& box = c->need<BoxCollider>();
    // The box's front face is its centre plus half its length: a centre of 0.2 and a length of 4
    // put it at 2.2. A sensor beyond that starts its view outside its own car.
    for (const Ref<GameObject>& s : {ai.car, ai.car1, ai.car2})
      EXPECT_GT(s->local_position.z, box.center.z + box.size.z * 0.5f) << c->name << " sensor " << s->name;
    EXPECT_EQ(ai.tyres.size(), 4u);
    EXPECT_GT(c->need<WaypointFollower>().speed, 0.0f) << c->name << " moves at the start";
  }
  const GameObject& people = f.object("People");
  int walkers = 0;
  for (const GameObject* p : people.children()) {
    // People has other children too, such as CivilZones; a Body child is what marks a walker.
    const GameObject* body = p->child("Body");
    if (!body) continue;
    ++walkers;
    // Root and Body each have a follower of their own: a zone switches off the root's, a hit by
    // the car the Body's. Both must exist for the tests below.
    EXPECT_NE(p->get<WaypointFollower>(), nullptr) << "a zone stops the root's walk";
    EXPECT_EQ(body->tag, "Man");
    for (bool has : {body->get<Collider>() != nullptr, body->get<Animator>() != nullptr,
                     body->get<WaypointFollower>() != nullptr, body->get<destroyman>() != nullptr})
      EXPECT_TRUE(has) << p->name;
    const Rigidbody& rb = body->need<Rigidbody>();
    EXPECT_FALSE(rb.is_kinematic());
    EXPECT_LE(rb.mass, 5.0f) << "light enough for the push to show";
  }
  EXPECT_GE(walkers, 40);
}

TEST(WorldCity, APlayerAheadBrakesATrafficCarToAStandWithItsWheelsStoppedAndAClearWayLetsItGo) {
  CityFixture f;
  TrafficAI& ai = f.traffic(3);
  f.only(ai);
  const GameObject& front = ai.car.get();
  // The player stands 8 units ahead of the sensor, facing the same way as the traffic car, so the
  // sensor looks at its tail.
  f.put_player(front.position() + front.forward() * 8.0f - glm::vec3(0.0f, 0.6f, 0.0f), front.forward());
  WaypointFollower& wm = ai.wm.get();
  // Waits for the first frame of braking, but for ten at most, so a sensor that sees nothing fails
  // the assertion below.
  for (int i = 0; i < 10 && wm.speed >= TrafficAI::cruise_speed; ++i) f.frames(1);
  ASSERT_LT(wm.speed, TrafficAI::cruise_speed) << "the front sensor sees the player";
  EXPECT_FALSE(f.wheels_on(ai)) << "the wheels stop at once";
  float last = wm.speed;
  while (wm.speed > 0.0f) {
    f.frames(1);
    // The last step takes only what is left: at a speed of 0.3 with a step of 0.5, the drop is
    // 0.3. That is why the speed ends at exactly 0 and can be compared without a tolerance.
    EXPECT_NEAR(last - wm.speed, std::min(last, TrafficAI::brake_step), 1e-4f);
    last = wm.speed;
  }
  f.frames(30);
  EXPECT_EQ(wm.speed, 0.0f) << "stands while the player is there";
  f.put_player(front.position() + glm::vec3(60.0f, 0.0f, 60.0f), front.forward());
  f.frames(3);
  // Braking goes step by step, but three clear frames are enough to be back at exactly the
  // cruising speed.
  EXPECT_EQ(wm.speed, TrafficAI::cruise_speed);
  EXPECT_TRUE(f.wheels_on(ai));
}

TEST(WorldCity, WhatASensorSeesDecidesByItsTag) {
  struct Case {
    const char* tag;
    bool second_sensor;  // before the second sensor only, else before the first at 5 units
    bool stops;
  };
  // The player counts for the first sensor, as the test above shows, but not for the second, which
  // does react to Car and Traffic. An object without a tag does not stop the car even in front of
  // the first sensor.
  for (const Case& c : {Case{"", false, false}, Case{"Car", true, true}, Case{"Player", true, false},
                        Case{"Traffic", true, true}}) {
    CityFixture f;
    TrafficAI& ai = f.traffic(5);
    f.only(ai);
    // The real player is moved far off, so only the block can decide the outcome.
    f.put_player(ai.object().position() + glm::vec3(80.0f, 0.0f, 80.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    WaypointFollower& wm = ai.wm.get();
    // A known speed set by hand lets "left alone" be checked exactly: anything below 2.5 after the
    // frames means the car braked.
    wm.speed = 2.5f;
    const GameObject& s = c.second_sensor ? ai.car1.get() : ai.car.get();
    const float ahead = c.second_sensor ? 6.0f : 5.0f;
    // Beside the first sensor's line when before the second one.
    const glm::vec3 size = c.second_sensor ? glm::vec3(0.5f, 2.0f, 0.5f) : glm::vec3(8.0f, 3.0f, 0.6f);
    GameObject& thing = f.block(c.tag, s.position() + s.forward() * ahead, size);
    // Turned with the sensor, so the block's thin side lies along the view whichever way the car
    // faces. The wide block is 0.6 deep, so at 5 units its near face is 4.7 away.
    thing.set_rotation(s.rotation());
    f.frames(3);
    if (c.stops) {
      EXPECT_LT(wm.speed, 2.5f) << "'" << c.tag << "'";
      EXPECT_FALSE(f.wheels_on(ai)) << "'" << c.tag << "'";
    } else {
      EXPECT_EQ(wm.speed, 2.5f) << "'" << c.tag << "' keeps the car as it was";
    }
  }
}

GameObject& nearest_walker(CityFixture& f) {
  // Returns the walker's root, not its Body. At least one child with a Body must exist, as the
  // pointer is dereferenced at the end; of two equally near walkers the first one wins.
  GameObject* best = nullptr;
  float d = INFINITY;
  for (GameObject* p : f.object("People").children())
    if (p->child("Body")) {
      const float here = glm::length(p->position() - f.player().position());
      if (here < d) d = here, best = p;
    }
  return *best;
}

TEST(WorldCity, AWalkerHitByThePlayerSoundsFallsIsThrownAndIsGone4SecondsLater) {
  CityFixture f;
  GameObject& walker = nearest_walker(f);
  // Stops the root's walk, so the walker does not move out of the car's path.
  walker.need<WaypointFollower>().speed = 0.0f;
  GameObject& body = *walker.child("Body");
  // The height is dropped so that the car is aimed level, whatever the tilt of the body.
  const glm::vec3 towards = glm::normalize(glm::vec3(body.forward().x, 0.0f, body.forward().z));
  f.put_player(body.position() - towards * 4.0f - glm::vec3(0.0f, 0.8f, 0.0f), towards);
  // Must come after put_player, which sets the velocity to zero. At 10 units a second the 4 units
  // take about 0.4 seconds, or 24 frames, well within the 60 allowed below.
  f.player().need<Rigidbody>().set_velocity(towards * 10.0f);
  const LifeToken& life = walker.life();
  // A weak pointer does not keep the token alive, and it can still be asked once the walker is
  // destroyed, when the reference to the walker must no longer be used.
  const std::weak_ptr<const int> alive = life;
  int frames = 0;
  while (frames < 60 && body.need<WaypointFollower>().enabled()) f.frames(1), ++frames;
  ASSERT_FALSE(body.need<WaypointFollower>().enabled()) << "the car reached the walker";
  EXPECT_TRUE(body.need<AudioSource>().is_playing());
  EXPECT_TRUE(body.need<Animator>().is_playing("fall"));
  f.frames(2);
  EXPECT_GT(glm::length(body.need<Rigidbody>().velocity()), 1.0f);
  // With the two frames above this comes to about 3.93 seconds after the hit, and the next 0.2
  // makes it 4.13, so the removal must fall around the 4 seconds.
  f.seconds(3.9);
  EXPECT_FALSE(alive.expired());
  f.seconds(0.2);
  EXPECT_TRUE(alive.expired()) << "gone 4 seconds after the hit";
}

TEST(WorldCity, AZoneAtAShopFrontFreezesAWalker) {
  CityFixture f;
  GameObject& walker = nearest_walker(f);
  GameObject& zone = *f.object("People/CivilZones").children().back();
  // The player has to be near, because walkers more than 30 units away are hidden.
  f.put_player(zone.position() + glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  walker.set_position(zone.position() + glm::vec3(0.0f, 0.0f, 0.0f));
  f.frames(5);
  // The root's walk, the body's collider and its animation are three separate switches on two
  // objects, so each one is checked.
  EXPECT_FALSE(walker.need<WaypointFollower>().enabled());
  EXPECT_FALSE(walker.child("Body")->need<Collider>().enabled());
  EXPECT_FALSE(walker.child("Body")->need<Animator>().enabled());
}

TEST(WorldCity, AWalkerIsShownWithin30UnitsOfThePlayerAndHiddenBeyond) {
  CityFixture f;
  GameObject& walker = nearest_walker(f);
  // A walk during the frame could use up the margin of 0.1 on either side of the limit.
  walker.need<WaypointFollower>().speed = 0.0f;
  // The third case shows that hiding is not final: a walker switched off at 30.1 has to come back
  // at 29.9.
  for (const auto& [distance, shown] : {std::pair{29.9f, true}, {30.1f, false}, {29.9f, true}}) {
    walker.set_position(f.player().position() + glm::vec3(distance, 0.0f, 0.0f));
    f.frames(1);
    EXPECT_EQ(walker.active_self(), shown) << distance;
  }
}

TEST(WorldCity, TheZoomButtonWidensTheMapWhileHeldAndNarrowsItWhenLetGo) {
  CityFixture f;
  Camera& cam = f.object("MiniMapCamera").need<Camera>();
  Button& zoom = f.object("hud_Canvas/Minimap/Zoom").need<Button>();
  ASSERT_EQ(cam.field_of_view, 40.0f);
  zoom.held = true;
  f.frames(10);
  // Ten frames widen the view by 5 degrees, 0.5 a frame on average, and ten more take it back. The
  // tolerance covers the rounding of repeated additions.
  EXPECT_NEAR(cam.field_of_view, 45.0f, 1e-4f);
  zoom.held = false;
  f.frames(10);
  EXPECT_NEAR(cam.field_of_view, 40.0f, 1e-4f);
}

TEST(WorldCity, TheMapTurnsWithThePlayersHeading) {
  CityFixture f;
  GameObject& map = f.object("MiniMapCamera");
  for (float yaw : {90.0f, 200.0f}) {
    // Turns the car on the spot. Only one frame follows, so the map must take up the new heading
    // and position at once, without easing.
    f.player().need<Rigidbody>().teleport(f.player().position(), glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    f.frames(1);
    // Looking straight down, with the top of the picture where the player heads.
    EXPECT_LT(map.forward().y, -0.9999f) << yaw;
    // The heading is flattened because the car may pitch a little, while the map looks straight
    // down.
    const glm::vec3 heading = glm::normalize(glm::vec3(f.player().forward().x, 0.0f, f.player().forward().z));
    EXPECT_GT(glm::dot(map.up(), heading), 0.9999f) << yaw;
    EXPECT_NEAR(map.position().x, f.player().position().x, 0.05f);
    EXPECT_NEAR(map.position().z, f.player().position().z, 0.05f);
  }
}

TEST(WorldCity, ArrowMapAndLabelLeadToTheBeaconOnTheCurrentObjective) {
  CityFixture f;
  GameObject& beacon = f.object("ObjectiveBeacon");
  // The tag lookup must give the beacon, not the level's own object named StartPoint, so whatever
  // searches by this tag is led to the current objective.
  EXPECT_EQ(f.engine.find_with_tag("StartPoint"), &beacon);
  // Without a collider the car can drive through the beacon.
  EXPECT_EQ(beacon.get<Collider>(), nullptr);
  GameObject& start = f.level_object(1, "StartPoint");
  EXPECT_NEAR(glm::length(beacon.position() - start.position()), 0.0f, 1e-3f);
  // The straight distance, even while the arrow leads round a corner: the route's length would
  // leap each time the plan switched streets.
  ASSERT_TRUE(f.player().child("GuidanceArrow/Model")->need<RoutePointer>().routed);
  // Uses the HUD's own distance and label functions, so the expected text is measured and rounded
  // in the same way.
  const float d = NavigationHud::ground_distance(beacon.position(), f.player().position());
  EXPECT_EQ(f.object("hud_Canvas/Minimap/Distance").need<Text>().text, my_displaydistance::label_for(d));
  // This is the arrow's parent object, which points straight at the beacon. The way along the
  // streets is shown by its child Model, which the next test reads.
  const GameObject& arrow = *f.player().child("GuidanceArrow");
  const glm::vec3 to = glm::normalize(beacon.position() - arrow.position());
  EXPECT_GT(glm::dot(arrow.forward(), to), 0.999f);
  // Changes the objective by hand: the beacon follows whichever of the two points is active.
  start.set_active(false);
  f.level_object(1, "EndPoint").set_active(true);
  f.frames(2);
  EXPECT_NEAR(glm::length(beacon.position() - f.level_object(1, "EndPoint").position()), 0.0f, 1e-3f);
}

TEST(WorldCity, TheArrowShowsTheWayAlongTheStreetsAndTheStopBannerComesUpAtTheCrashSite) {
  CityFixture f;
  GameObject& model = *f.player().child("GuidanceArrow/Model");
  const RoutePointer& pointer = model.need<RoutePointer>();
  // Drops the height and scales to length 1, so the dot product of two results is the cosine of
  // the angle between them on the ground.
  auto flat = [](glm::vec3 v) { return glm::normalize(glm::vec3(v.x, 0.0f, v.z)); };
  // The crash site lies ahead and well to the left, round a corner: the arrow points up the
  // street to that corner, not across the block.
  ASSERT_TRUE(pointer.routed);
  const glm::vec3 straight = flat(f.object("ObjectiveBeacon").position() - model.position());
  // Below 0.7 the goal lies more than about 45 degrees off the car's heading; above 0.97 the arrow
  // is within about 14 degrees of it. Together they show that the arrow is not simply pointing at
  // the goal.
  EXPECT_LT(glm::dot(straight, flat(f.player().forward())), 0.7f);
  EXPECT_GT(glm::dot(flat(model.forward()), flat(f.player().forward())), 0.97f);

  GameObject& banner = f.object("hud_Canvas/StopHere");
  EXPECT_FALSE(banner.active_self());
  GameObject& start = f.level_object(1, "StartPoint");
  f.put_player(start.position() - start.forward() * 20.0f + glm::vec3(0.0f, 0.6f, 0.0f), start.forward());
  f.frames(2);
  EXPECT_TRUE(banner.active_self());
  // Close by, the arrow turns to the goal itself.
  EXPECT_FALSE(pointer.routed);
  // Driven past it: turn round, rather than a lap of the blocks.
  f.put_player(start.position() + start.forward() * 45.0f + glm::vec3(0.0f, 0.6f, 0.0f), start.forward());
  // The arrow gets half a second to find the new route and swing round. Below -0.5 it points more
  // than 120 degrees away from the way the car faces.
  f.seconds(0.5);
  ASSERT_TRUE(pointer.routed);
  EXPECT_LT(glm::dot(flat(model.forward()), flat(start.forward())), -0.5f);
}

// The minimap draws the arrow's way: each strip, seen from the map camera straight above, lies on
// the route near the player, and with the HUD gone (a cutscene, the ending) the line goes too.
TEST(WorldCity, TheMapDrawsTheArrowsWayNearThePlayerAndHidesItWithTheHud) {
  CityFixture f;
  GameObject& model = *f.player().child("GuidanceArrow/Model");
  const RoutePointer& pointer = model.need<RoutePointer>();
  const RouteLine& line = model.need<RouteLine>();
  ASSERT_TRUE(pointer.routed);
  // Makes sure there are strips to check; with none, the loop below would pass without testing
  // anything.
  ASSERT_GT(line.shown, 3);
  const glm::vec3 car = f.player().position();
  const float cam_y = f.object("MiniMapCamera").position().y;
  // Shortest distance on the ground from a point to the route. Clamping t keeps the nearest point
  // within the segment: for (3, 4) and a segment from (0, 0) to (2, 0), t is 6/4, cut to 1, and
  // the distance is taken to (2, 0), about 4.1. The small minimum avoids dividing by zero when two
  // route points coincide, and a route of fewer than two points gives 1e9, which fails the check.
  auto off_path = [&](glm::vec2 p) {
    float best = 1e9f;
    const std::vector<glm::vec3>& path = pointer.path();
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const glm::vec2 a{path[i].x, path[i].z}, ab = glm::vec2(path[i + 1].x, path[i + 1].z) - a;
      const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
  };
  auto route_strips = [&] {
    // The strips are roots of the scene, not children of the model, so they are found by name.
    // Unused ones may be there but inactive, and the loop below skips them.
    std::vector<GameObject*> found;
    for (GameObject* r : f.engine.roots())
      if (r->name == "RouteStrip") found.push_back(r);
    return found;
  };
  int strips = 0;
  for (GameObject* s : route_strips()) {
    if (!s->active_self()) continue;
    ++strips;
    // A strip hangs between the camera and the ground, so it covers a ground point further out
    // than itself. With the camera 100 above the car and the strip 60 above it, k is 0.4, and a
    // strip 4 units to the side covers the ground 10 units to the side. This relies on the camera
    // being straight above the car.
    const float k = (cam_y - s->position().y) / (cam_y - car.y);
    const glm::vec2 on_ground = glm::vec2(car.x, car.z) + (glm::vec2(s->position().x, s->position().z) - glm::vec2(car.x, car.z)) / k;
    EXPECT_LT(off_path(on_ground), 1.5f);
    EXPECT_LT(glm::length(on_ground - glm::vec2(car.x, car.z)), line.reach + 10.0f);
    EXPECT_GT(s->position().y, car.y + 50.0f) << "far over the chase view";
  }
  EXPECT_EQ(strips, line.shown);

  // Switching off the canvas does not reach the strips by itself, as they are not its children;
  // they have to be hidden separately.
  f.object("hud_Canvas").set_active(false);
  f.frames(2);
  for (GameObject* s : route_strips()) EXPECT_FALSE(s->active_self());
}

TEST(WorldCity, ARestartLeavesOneBeaconOnTheLevelsFirstObjective) {
  MissionFixture f(true);  // with the ad manager, which outlives scene loads
  f.drive(1);
  f.seconds(1.0);
  // Moves on to the second objective first, so a restart that kept the old progress would leave
  // the beacon in the wrong place.
  f.level_object(1, "StartPoint").set_active(false);  // on to the hospital
  f.level_object(1, "EndPoint").set_active(true);
  f.frames(2);
  f.call(f.gm(), "Restart");
  f.frames(3);
  f.call(f.gm(), "Instruction_Next");
  f.frames(3);
  // A beacon left over from before the restart would make this 2. It must hold before front() is
  // used.
  ASSERT_EQ(f.engine.components<ObjectiveBeacon>().size(), 1u);
  const GameObject& beacon = f.engine.components<ObjectiveBeacon>().front()->object();
  EXPECT_EQ(f.engine.find_with_tag("StartPoint"), &beacon);
  EXPECT_NEAR(glm::distance(beacon.position(), f.level_object(1, "StartPoint").position()), 0.0f, 1e-3f);
}

TEST(WorldCity, TheLabelShowsTheStoredDistanceInWholeMetres) {
  CityFixture f;
  // Keeps the HUD from storing the real distance over the values this test writes.
  f.object("NavigationHud").need<NavigationHud>().set_enabled(false);
  Text& label = f.object("hud_Canvas/Minimap/Distance").need<Text>();
  // 0.99 and 42.5 show that the fraction is cut off, as rounding would turn 0.99 into 1m. The -1
  // is never stored; it only marks the case without a key.
  for (const auto& [stored, shown] : {std::pair{0.99f, "0m"}, {42.5f, "42m"}, {-1.0f, "0m"}}) {
    if (stored < 0.0f)
      f.prefs.delete_all();  // the last case: no key at all
    else
      f.prefs.set_float("Tolvaniske", stored);
    f.frames(1);
    EXPECT_EQ(label.text, shown) << stored;
  }
}

}  // namespace
}  // namespace rc::testing

namespace rc::testing {
namespace {

// Ten minutes of the city with the player parked in the depot's yard, off every road: each
// traffic car must be on the move at least half the time. Long, so outside the default run
// (--gtest_also_run_disabled_tests).
// A car that has mounted the kerb in front of the fire station, nose to the street and its tail
// by the hall, drives straight back out onto the street: no post on that kerb pins it there.
TEST(WorldCity, ACarOnTheFireStationsApronDrivesStraightOutOntoTheStreet) {
  MissionFixture f;
  f.drive(3);
  f.frames(2);
  Rigidbody& body = f.player().need<Rigidbody>();
  // A quarter turn about the vertical axis brings the car's forward direction from z to +x,
  // towards the street.
  const glm::quat east = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  body.teleport({-98.0f, 0.9f, 65.0f}, east);  // the hall's wall stands at x = -101, the kerb at -95
  // Lets the car settle on its wheels before the accelerator is pressed.
  f.seconds(1.0);
  f.engine.input().set(Action::accelerate, true);
  f.seconds(3.0);
  f.engine.input().set(Action::accelerate, false);
  // This is 3 units beyond the kerb and 6 from the start, so a car held at the kerb cannot reach
  // it.
  EXPECT_GT(f.player().position().x, -92.0f) << "still at " << f.player().position().x;
}

TEST(WorldCitySoak, DISABLED_EveryTrafficCarMovesAtLeastHalfOfTenMinutes) {
  CityFixture f;
  f.put_player(city_place("depot").position + glm::vec3(0.0f, 0.3f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  // The list is taken once, so index k means the same car in every frame.
  const auto cars = f.engine.find_all_with_tag("Traffic");
  std::vector<int> moving(cars.size(), 0);
  // 10 minutes x 60 seconds x 60 frames = 36000 frames.
  const int frames = 10 * 60 * 60;
  for (int i = 0; i < frames; ++i) {
    f.frames(1);
    // The comparison adds 1 for each frame in which the car's speed is above 0, so 18000 counted
    // frames give a share of exactly 0.5, which still passes.
    for (std::size_t k = 0; k < cars.size(); ++k) moving[k] += cars[k]->need<WaypointFollower>().speed > 0.0f;
  }
  // Starts at the highest possible count. If no car ever stood still, the name stays empty and the
  // share is 1.
  int least = frames;
  std::string worst;
  for (std::size_t k = 0; k < cars.size(); ++k)
    if (moving[k] < least) least = moving[k], worst = cars[k]->name;
  const double share = static_cast<double>(least) / frames;
  std::cout << "soak: " << cars.size() << " cars, the least moving (" << worst << ") moved " << share * 100.0
            << " % of the time\n";
  EXPECT_GE(share, 0.5);
}

}  // namespace
}  // namespace rc::testing
