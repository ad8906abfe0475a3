// Zoom, minimap camera, guidance arrows, start markers and the distance label.
#include <gtest/gtest.h>

#include "engine/engine_fixture.hpp"

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "game/core/saved_keys.hpp"
#include "game/world/ArrowDirection.hpp"
#include "game/world/MiniMap.hpp"
#include "game/world/My_camera.hpp"
#include "game/world/RoutePointer.hpp"
#include "game/world/StopCue.hpp"
#include "game/world/StopNote.hpp"
#include "game/world/StartPOsition.hpp"
#include "game/world/my_displaydistance.hpp"
#include "game/world/trgr.hpp"
#include "packages/navhud/navigation_hud.hpp"
#include "packages/roads/road_map.hpp"

namespace rc {
namespace {

using GuidanceFixture = testing::EngineFixture;

TEST(WorldGuidance, ZoomWidensHalfADegreeAFrameWhileHeldAndNarrowsWhenReleased) {
  GuidanceFixture f;
  GameObject& cam_object = f.engine.create("Camera");
  Camera& cam = cam_object.add<Camera>();
  cam.field_of_view = 40.0f;
  My_camera& zoom = f.engine.create("Zoom").add<My_camera>();
  zoom.cam = cam;
  zoom.btn_pressed();
  f.frames(10);
  EXPECT_FLOAT_EQ(cam.field_of_view, 45.0f);
  zoom.btn_released();
  f.frames(10);
  EXPECT_FLOAT_EQ(cam.field_of_view, 40.0f);
  f.frames(5);
  EXPECT_FLOAT_EQ(cam.field_of_view, 40.0f);
  cam.field_of_view = 54.8f;  // the last step is not clipped
  zoom.btn_pressed();
  f.frames(3);
  EXPECT_FLOAT_EQ(cam.field_of_view, 55.3f);
}

TEST(WorldGuidance, TheMinimapSitsAboveThePlayerWithItsHeadingUp) {
  GuidanceFixture f;
  GameObject& player = f.engine.create("Player");
  player.local_position = {12, 0.5f, -7};
  player.set_euler({0, 90, 0});  // facing east (+x)
  GameObject& cam = f.engine.create("MapCamera");
  cam.local_position = {0, 80, 0};
  cam.add<MiniMap>().player = player;
  f.frames(1);
  EXPECT_NEAR(cam.position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(cam.position().y, 80.0f, 1e-4f);
  EXPECT_NEAR(cam.position().z, -7.0f, 1e-4f);
  EXPECT_NEAR(cam.forward().y, -1.0f, 1e-4f);  // straight down
  EXPECT_NEAR(cam.up().x, 1.0f, 1e-4f);        // the top of the map is east
}

TEST(WorldGuidance, ArrowsFollowTheStartPointWhileCheckHoldsAndKeepTheirTargetOnceCleared) {
  GuidanceFixture f;
  GameObject& start = f.engine.create("Start");
  start.tag = "StartPoint";
  start.local_position = {10, 0, 0};
  GameObject& own = f.engine.create("Own");
  own.local_position = {0, 0, -10};
  GameObject& arrow = f.engine.create("Arrow");
  arrow.add<ArrowDirection>().target = own;
  f.frames(1);
  EXPECT_NEAR(arrow.forward().x, 1.0f, 1e-4f);
  f.engine.session().get<ArrowDirectionShared>().Check = false;
  arrow.get<ArrowDirection>()->target = own;
  f.frames(1);
  EXPECT_NEAR(arrow.forward().z, -1.0f, 1e-4f);
}

TEST(WorldGuidance, NoStartPointIsAnErrorEachFrameAndTheArrowGoesOn) {
  GuidanceFixture f;
  GameObject& arrow = f.engine.create("Arrow");
  arrow.add<ArrowDirection>();
  f.frames(2);
  EXPECT_TRUE(f.log.contains("ArrowDirection"));
  GameObject& start = f.engine.create("Start");
  start.tag = "StartPoint";
  start.local_position = {0, 0, 5};
  f.frames(1);
  EXPECT_NEAR(arrow.forward().z, 1.0f, 1e-4f);
}

TEST(WorldGuidance, OnlyThePlayerHidesTheArrowOfAZone) {
  GuidanceFixture f;
  GameObject& arrow = f.engine.create("Arrow");
  trgr& zone = f.engine.create("Zone").add<trgr>();
  zone.arrow = arrow;
  GameObject& other = f.engine.create("Traffic");
  other.tag = "Traffic";
  zone.on_trigger_enter(other);
  EXPECT_TRUE(arrow.active_self());
  GameObject& player = f.engine.create("Car");
  player.tag = "Player";
  zone.on_trigger_enter(player);
  EXPECT_FALSE(arrow.active_self());
}

TEST(WorldGuidance, AStartMarkerMovesAllThreeCarsTheHiddenOnesToo) {
  GuidanceFixture f;
  PhysicsWorld::of(f.engine);
  std::vector<GameObject*> cars;
  for (int i = 0; i < 3; ++i) {
    GameObject& car = f.engine.create("Car" + std::to_string(i));
    car.add<Rigidbody>(RigidbodyDef{.mass = 1000.0f, .use_gravity = false});
    car.set_active(i == 1);
    cars.push_back(&car);
  }
  f.frames(1);
  GameObject& marker = f.engine.create("Marker");
  marker.local_position = {30, 0.5f, -4};
  marker.set_euler({0, 270, 0});
  StartPOsition& start = marker.add<StartPOsition>();
  for (GameObject* c : cars) start.player.emplace_back(c);
  f.frames(2);
  for (GameObject* c : cars) {
    SCOPED_TRACE(c->name);
    EXPECT_NEAR(glm::distance(c->position(), glm::vec3(30, 0.5f, -4)), 0.0f, 1e-3f);
    EXPECT_NEAR(c->euler().y, 270.0f, 0.01f);
  }
}

TEST(WorldGuidance, TheDistanceLabelShowsWholeMetresTruncated) {
  struct Case {
    float stored;
    bool present;
    const char* shown;
  };
  const Case cases[] = {{0.0f, false, "0m"}, {0.99f, true, "0m"}, {12.9f, true, "12m"}, {42.5f, true, "42m"},
                        {-3.7f, true, "-3m"}, {1e30f, true, "2147483520m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GuidanceFixture f;
    if (c.present) f.prefs.set_float(key::Tolvaniske, c.stored);
    GameObject& label = f.engine.create("Distance");
    label.add<Text>();
    label.add<my_displaydistance>();
    f.frames(1);
    EXPECT_EQ(label.get<Text>()->text, c.shown);
  }
}

TEST(WorldGuidance, ARoutePointerAimsTheLeadDistanceOnAlongThePath) {
  const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  struct Case {
    glm::vec3 at;
    float lead;
    glm::vec3 aim;
  };
  const Case cases[] = {
      {{0, 0, 0}, 4, {0, 0, 4}},        // along the first leg
      {{1, 0, 6}, 6, {2, 0, 10}},       // beside the path: from the nearest point, round the corner
      {{3, 5, 11}, 100, {10, 0, 10}},   // past the end: the end (and height is ignored)
      {{-4, 0, -4}, 1, {0, 0, 1}},      // before the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lead);
    const glm::vec3 aim = RoutePointer::ahead_on(path, c.at, c.lead);
    EXPECT_NEAR(glm::distance(aim, c.aim), 0.0f, 1e-3f);
  }
  EXPECT_EQ(RoutePointer::ahead_on({}, {1, 2, 3}, 5), glm::vec3(1, 2, 3));
}

// Cutting a corner from short of it points across the block on the corner (from a pavement, into
// the building beside the car); the arrow shows the corner until the car is nearly there.
TEST(WorldGuidance, ARoutePointerShowsAFarTurnItselfAndLeadsRoundANearOne) {
  const std::vector<glm::vec3> corner = {{0, 0, 0}, {0, 0, 10}, {30, 0, 10}};
  const float bend = glm::radians(20.0f);
  const std::vector<glm::vec3> gentle = {{0, 0, 0}, {0, 0, 10}, {10 * std::sin(bend), 0, 10 + 10 * std::cos(bend)}};
  struct Case {
    const char* what;
    const std::vector<glm::vec3>& path;
    glm::vec3 at;
    float lead;
    glm::vec3 aim;
  };
  const Case cases[] = {
      {"corner 10 m on: the corner", corner, {0, 0, 0}, 20, {0, 0, 10}},
      {"beside the road, corner 10 m on: still the corner", corner, {4, 0, 0}, 20, {0, 0, 10}},
      {"corner 6 m on: round it", corner, {0, 0, 4}, 20, {14, 0, 10}},
      {"a 20 degree bend is no turn", gentle, {0, 0, 0}, 15, {5 * std::sin(bend), 0, 10 + 5 * std::cos(bend)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 aim = RoutePointer::ahead_on(c.path, c.at, c.lead, 8.0f);
    EXPECT_NEAR(glm::distance(aim, c.aim), 0.0f, 1e-3f);
  }
}

// At speed a turn is shown sooner: 20 m short of a corner a parked car's arrow still points at the
// corner, one at ring-road speed (24 m/s) already points round it, in time to brake.
TEST(WorldGuidance, ARoutePointerShowsATurnSoonerTheFasterTheCarDrives) {
  const std::vector<glm::vec3> corner = {{0, 0, 0}, {0, 0, 30}, {60, 0, 30}};
  const RoutePointer pointer;
  struct Case {
    const char* what;
    float speed, short_of;  // m/s; metres short of the corner
    bool round;             // the aim lies round the corner
  };
  const Case cases[] = {{"at rest, 20 m short: the corner", 0.0f, 20.0f, false},
                        {"at rest, 6 m short: round it", 0.0f, 6.0f, true},
                        {"at 10 m/s, 20 m short: the corner", 10.0f, 20.0f, false},
                        {"at 24 m/s, 20 m short: round it", 24.0f, 20.0f, true},
                        {"at 24 m/s, 40 m short: the corner", 24.0f, 40.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 at{0.0f, 0.0f, 30.0f - c.short_of};
    const RoutePointer::Reach r = pointer.reach_at(c.speed);
    EXPECT_GE(r.lead, pointer.lead);
    const glm::vec3 aim = RoutePointer::ahead_on(corner, at, r.lead, r.turn_within);
    EXPECT_EQ(aim.x > 1.0f, c.round) << aim.x << "," << aim.z;
  }
}

TEST(WorldGuidance, WithoutARouteTheModelPointsWithItsArrowAndShowsItsFaceToTheCamera) {
  GuidanceFixture f;
  GameObject& arrow = f.engine.create("Arrow");
  arrow.look_at({10, 0, 0});  // the goal straight off to the right
  GameObject& model = f.engine.create("Model", &arrow);
  RoutePointer& pointer = model.add<RoutePointer>();
  GameObject& cam = f.engine.create("Camera");
  cam.local_position = {0, 1, -7};  // behind, looking the way the car faces (+z)
  pointer.view = cam;
  f.frames(1);
  EXPECT_FALSE(pointer.routed);
  const glm::vec3 tip = model.forward();
  EXPECT_NEAR(glm::degrees(std::atan2(tip.x, tip.z)), 90.0f, 0.1f);
  EXPECT_NEAR(glm::degrees(std::asin(tip.y)), pointer.tilt, 0.1f);
  // The flat face turns to the camera behind: a goal to the side shows the arrow's outline,
  // not its edge.
  const glm::vec3 to_cam = glm::normalize(cam.position() - model.position());
  EXPECT_GT(glm::dot(model.up(), to_cam), 0.9f);
}

// One street east from the origin and, round the corner at x = 200, one north.
struct RouteFixture : GuidanceFixture {
  RoadNetwork net;
  GameObject& car = engine.create("Car");
  GameObject& goal = engine.create("Goal");
  GameObject& model = engine.create("Model", &engine.create("Arrow", &car));
  RoutePointer& pointer = model.add<RoutePointer>();
  NavTarget& nav = goal.add<NavTarget>();
  RouteFixture() {
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(200, 0, 0), glm::vec3(200, 0, 200)}) net.add_node({p});
    net.add_road({.from = 0, .to = 1});
    net.add_road({.from = 1, .to = 2});
    net.build();
    engine.create("Roads").add<RoadMap>().network = &net;
    car.local_position = {20, 0, 0};
    car.look_at({200, 0, 0});
    pointer.vehicle = car;
    pointer.goal = goal;
  }
};

// Pointed straight back at the chase camera the arrow shows only its tip, which reads as "ahead":
// it turns no further than 135 degrees off the car's heading, to the side of the way round.
TEST(WorldGuidance, TheArrowNeverPointsFurtherBackThanItsLimitAndShowsAUTurnToTheLeft) {
  const glm::vec3 north{0, 0, 1};
  auto at = [](float degrees) { return glm::vec3(std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))); };
  struct Case {
    float heading, shown;  // degrees, 90 is to the car's right
  };
  const Case cases[] = {{0, 0}, {90, 90}, {-135, -135}, {150, 135}, {-170, -135}, {180, -135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const glm::vec3 shown = RoutePointer::turned_at_most(at(c.heading), north, 135.0f);
    EXPECT_NEAR(glm::distance(shown, at(c.shown)), 0.0f, 1e-4f);
  }

  // Driven past the goal on a street: the way is a U-turn onto the other lane, behind the car.
  RouteFixture f;
  f.car.local_position = {150, 0, -2.5f};
  f.goal.local_position = {20, 0, 2.5f};
  f.frames(2);
  ASSERT_TRUE(f.pointer.routed);
  EXPECT_LT(f.pointer.aim.x, 150.0f);
  const glm::vec3 tip = glm::normalize(glm::vec3(f.model.forward().x, 0, f.model.forward().z));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(tip, f.car.forward()))), 135.0f, 1.0f);
  EXPECT_GT(tip.z, 0.0f) << "to the car's left, across to the other lane";
}

TEST(WorldGuidance, TheRoutePointerHandsItsSpotToTheDotAndPointsStraightAtANearGoalOffTheStreets) {
  struct Case {
    const char* what;
    glm::vec3 goal;
    bool routed;
  };
  const Case cases[] = {
      {"round the corner, far", {200, 0, 150}, true},
      {"in a yard beside the street, near", {60, 0, 40}, false},
      {"in a yard just behind the car", {5, 0, 35}, false},
      {"in a yard far off", {150, 0, 90}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteFixture f;
    f.goal.local_position = c.goal;
    f.frames(2);
    EXPECT_EQ(f.pointer.routed, c.routed);
    ASSERT_EQ(f.nav.way.has_value(), c.routed);
    if (c.routed) {
      EXPECT_NEAR(glm::distance(*f.nav.way, f.pointer.aim), 0.0f, 1e-4f);
      f.model.set_active(false);  // hidden for a cutscene: no stale way for the dot
      EXPECT_FALSE(f.nav.way.has_value());
    }
  }
}

TEST(WorldGuidance, TheRoutePointerShrinksAndRisesNearTheGoalOrWithAGoalOnTheMove) {
  struct Case {
    const char* what;
    glm::vec3 goal;
    glm::vec3 goal_velocity;
    bool small;
  };
  const Case cases[] = {
      {"far and still", {200, 0, 150}, {0, 0, 0}, false},
      {"near", {55, 0, 0}, {0, 0, 0}, true},
      {"far but driving off", {180, 0, 0}, {12, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteFixture f;
    f.goal.local_position = c.goal;
    for (int i = 0; i < 90; ++i) {
      f.goal.local_position += c.goal_velocity / 60.0f;
      f.frames(1);
    }
    const float scale = c.small ? f.pointer.small_scale : 1.0f;
    EXPECT_NEAR(f.model.local_scale.x, scale, 0.02f);
    EXPECT_NEAR(f.model.local_position.y, c.small ? f.pointer.small_lift : 0.0f, 0.05f);
  }
}

TEST(WorldGuidance, TheStopCueShowsOnlyNearALiveSpot) {
  GuidanceFixture f;
  GameObject& spot = f.engine.create("Spot");
  GameObject& car = f.engine.create("Car");
  GameObject& banner = f.engine.create("Banner");
  banner.set_active(false);
  GameObject& level = f.engine.create("Level");
  StopCue& cue = level.add<StopCue>();
  cue.spot = spot;
  cue.player = car;
  cue.cue = banner;
  cue.radius = 40.0f;
  struct Step {
    glm::vec3 car_at;
    bool spot_live;
    bool shown;
  };
  const Step steps[] = {{{0, 0, 60}, true, false}, {{0, 30, 39}, true, true},  // height does not count
                        {{30, 0, 26}, true, true},   {{0, 0, 10}, false, false}, {{0, 0, 10}, true, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.car_at.z);
    car.local_position = s.car_at;
    spot.set_active(s.spot_live);
    f.frames(1);
    EXPECT_EQ(banner.active_self(), s.shown);
  }
  level.set_active(false);  // the level ends with the banner up
  EXPECT_FALSE(banner.active_self());
}

// The note comes when the stop is made, not when the level starts without one, stays for its
// seconds of visible time (a hidden HUD holds it) and goes with the level.
TEST(WorldGuidance, TheStopNoteFollowsTheMadeStop) {
  GuidanceFixture f;
  GameObject& spot = f.engine.create("Spot");
  GameObject& hud = f.engine.create("Hud");
  GameObject& note = f.engine.create("Note", &hud);
  note.set_active(false);
  GameObject& level = f.engine.create("Level");
  StopNote& word = level.add<StopNote>();
  word.spot = spot;
  word.note = note;
  word.seconds = 1.0f;
  f.frames(30);
  EXPECT_FALSE(note.active_self());
  spot.set_active(false);  // the stop is made
  f.frames(2);
  EXPECT_TRUE(note.active_self());
  f.frames(30);
  hud.set_active(false);  // a cutscene hides the HUD for a while
  f.frames(120);
  hud.set_active(true);
  f.frames(2);
  EXPECT_TRUE(note.active_self());
  f.frames(40);
  EXPECT_FALSE(note.active_self());
  // A goal that comes back and goes again says so again; the level's end takes the note.
  spot.set_active(true);
  f.frames(1);
  spot.set_active(false);
  f.frames(1);
  EXPECT_TRUE(note.active_self());
  level.set_active(false);
  EXPECT_FALSE(note.active_self());
}

}  // namespace
}  // namespace rc
