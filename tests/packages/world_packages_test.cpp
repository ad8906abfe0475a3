// The path follower, the navigation HUD's distance key and markers, and the garage orbit.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "packages/navhud/indicator_layout.hpp"
#include "packages/navhud/navigation_hud.hpp"
#include "packages/orbit/orbit_camera.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

struct PathFixture : PhysicsFixture {
  GameObject& walker = engine.create("Walker");
  WaypointFollower& wf = walker.add<WaypointFollower>();
  PathFixture() {
    wf.points = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    wf.speed = 4.0f;
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
};

TEST(WaypointFollower, MovesAtItsSpeedTowardThePointAndTurnsToFaceIt) {
  PathFixture f;
  f.seconds(1.0f);
  EXPECT_NEAR(f.walker.position().z, 4.0f, 0.1f);
  EXPECT_NEAR(f.walker.position().x, 0.0f, 1e-3f);
  EXPECT_GT(f.walker.forward().z, 0.99f);
  f.seconds(2.0f);  // reaches the first corner at 2.5 s, then heads along +X
  EXPECT_EQ(f.wf.current, 1);
  EXPECT_GT(f.walker.position().x, 1.0f);
  EXPECT_GT(f.walker.forward().x, 0.5f);
}

TEST(WaypointFollower, LoopsOrStopsAtTheEnd) {
  for (bool loop : {true, false}) {
    PathFixture f;
    f.wf.loop = loop;
    f.seconds(12.0f);  // 10 + 10 + 14 metres of path at 4 m/s is about 8.6 s
    if (loop) {
      EXPECT_FALSE(f.wf.finished);
      EXPECT_LE(f.wf.current, 1);
    } else {
      EXPECT_TRUE(f.wf.finished);
      EXPECT_NEAR(glm::length(f.walker.position() - glm::vec3(10, 0, 0)), 0.0f, 0.6f);
      const glm::vec3 at = f.walker.position();
      f.seconds(1.0f);
      EXPECT_EQ(f.walker.position(), at);
    }
  }
}

TEST(WaypointFollower, SpeedZeroAndSwitchedOffStandStillAndTheChildrenOfAPathAreItsPoints) {
  PathFixture f;
  f.wf.speed = 0.0f;
  f.seconds(1.0f);
  EXPECT_EQ(f.walker.position(), glm::vec3(0.0f));
  f.wf.speed = 4.0f;
  f.wf.set_enabled(false);
  f.seconds(1.0f);
  EXPECT_EQ(f.walker.position(), glm::vec3(0.0f));
  GameObject& path = f.engine.create("Path");
  f.engine.create("P0", &path).local_position = {-5.0f, 0, 0};
  f.engine.create("P1", &path).local_position = {-10.0f, 0, 0};
  f.wf.path = Ref<GameObject>(&path);
  f.wf.set_enabled(true);
  EXPECT_EQ(f.wf.point_count(), 2);
  f.seconds(1.0f);
  EXPECT_NEAR(f.walker.position().x, -4.0f, 0.1f);
}

TEST(WaypointFollower, ForceModeDrivesADynamicBodyAlongThePath) {
  PathFixture f;
  f.ground();
  f.walker.local_position = {0.0f, 0.5f, 0.0f};
  f.walker.add<BoxCollider>();
  Rigidbody& rb = f.walker.add<Rigidbody>(RigidbodyDef{.mass = 80.0f});
  rb.constraints = freeze_rotation;
  f.wf.mode = WaypointFollower::Mode::force;
  f.seconds(2.0f);
  EXPECT_NEAR(rb.velocity().z, 4.0f, 0.3f);
  EXPECT_GT(f.walker.position().z, 5.0f);
}

TEST(NavigationHud, WritesTheGroundDistanceOncePerTargetAndTheLastOneWins) {
  PhysicsFixture f;
  GameObject& player = f.engine.create("Car");
  player.tag = "Player";
  player.local_position = {1.0f, 0.0f, 1.0f};
  GameObject& a = f.engine.create("A");
  a.local_position = {4.0f, 50.0f, 5.0f};  // height does not count: 3-4-5
  a.add<NavTarget>();
  GameObject& b = f.engine.create("B");
  b.local_position = {1.0f, 0.0f, 13.0f};
  NavTarget& tb = b.add<NavTarget>();
  GameObject& hud_obj = f.engine.create("Hud");
  NavigationHud& hud = hud_obj.add<NavigationHud>();
  f.frames(1);
  EXPECT_EQ(hud.processed, 2);
  EXPECT_FLOAT_EQ(a.get<NavTarget>()->distance, 5.0f);
  EXPECT_FLOAT_EQ(f.prefs.get_float(nav_distance_key), 12.0f);  // B came last in hierarchy order
  b.set_active(false);
  f.frames(1);
  EXPECT_EQ(hud.processed, 1);
  EXPECT_FLOAT_EQ(f.prefs.get_float(nav_distance_key), 5.0f);
  // Markers float over live targets for the minimap; a gone target's marker goes with it.
  GameObject* marker = f.engine.find("NavMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->layer, hud.marker_layer);
  EXPECT_NEAR(marker->position().x, 4.0f, 1e-4f);
  f.engine.destroy(a);
  f.frames(2);
  EXPECT_EQ(f.engine.find("NavMarker"), nullptr);
  (void)tb;
}

TEST(NavigationHud, WithoutAPlayerItWritesNothing) {
  PhysicsFixture f;
  f.engine.create("A").add<NavTarget>();
  NavigationHud& hud = f.engine.create("Hud").add<NavigationHud>();
  f.frames(2);
  EXPECT_EQ(hud.processed, 0);
  EXPECT_FALSE(f.prefs.has_key(nav_distance_key));
}

// A player, a camera at the origin looking along +z and a canvas; `hud()` adds the navigation HUD
// that draws its indicators onto that canvas.
struct NavHudRig : PhysicsFixture {
  GameObject& player = engine.create("Car");
  Camera& camera = engine.create("Cam").add<Camera>();
  GameObject& canvas = engine.create("Canvas");
  NavHudRig() {
    player.tag = "Player";
    canvas.add<Canvas>();
  }
  GameObject& target(const char* name, glm::vec3 at) {
    GameObject& g = engine.create(name);
    g.local_position = at;
    g.add<NavTarget>();
    return g;
  }
  NavigationHud& hud() {
    NavigationHud& h = engine.create("Hud").add<NavigationHud>();
    h.view = Ref<Camera>(&camera);
    h.indicator_parent = Ref<GameObject>(&canvas);
    return h;
  }
};

TEST(NavigationHud, IndicatorSitsOverAVisibleTargetAndAtTheEdgeForOneBehind) {
  NavHudRig f;
  f.target("Ahead", {0.0f, 0.0f, 20.0f});
  f.target("Behind", {5.0f, 0.0f, -20.0f});
  NavigationHud& hud = f.hud();
  GameObject& canvas = f.canvas;
  f.frames(1);
  ASSERT_EQ(canvas.children().size(), 2u);
  const Rect r0 = canvas.children()[0]->get<Image>()->rect(f.engine.canvas_width);
  const Rect r1 = canvas.children()[1]->get<Image>()->rect(f.engine.canvas_width);
  EXPECT_NEAR(r0.center().x, f.engine.canvas_width * 0.5f, 1.0f);  // straight ahead: screen centre
  EXPECT_NEAR(r0.center().y, canvas_height * 0.5f, 1.0f);
  EXPECT_GT(r1.center().x, f.engine.canvas_width * 0.5f);  // behind and to the right: bottom right
  EXPECT_NEAR(r1.center().y, canvas_height - hud.edge_margin, 1.0f);
}

TEST(NavigationHud, AnIndicatorNeverLiesOverAControl) {
  NavHudRig f;
  GameObject& target = f.target("Behind", {5.0f, 0.0f, -20.0f});  // behind and to the right: the bottom right corner
  GameObject& canvas = f.canvas;
  // Pedals in the corner the indicator would take, and a fade over everything that is in no one's way.
  GameObject& pedals = f.engine.create("Pedals", &canvas);
  Button& pedal = pedals.add<Button>();
  pedal.layout = RectLayout::anchored({1.0f, 1.0f}, {0.0f, 0.0f}, {320.0f, 260.0f});
  GameObject& fade = f.engine.create("Fade", &canvas);
  fade.add<Image>().layout = RectLayout::fill();
  NavigationHud& hud = f.hud();
  f.frames(1);
  GameObject* ind = canvas.child("NavIndicator");
  ASSERT_NE(ind, nullptr);
  const float w = f.engine.canvas_width;
  const Rect dot = ind->get<Image>()->rect(w);
  const Rect button = pedal.rect(w);
  EXPECT_TRUE(ind->active_self());
  EXPECT_FALSE(dot.max.x > button.min.x && dot.max.y > button.min.y) << "over the pedals";
  const float gap = std::max(button.min.x - dot.max.x, button.min.y - dot.max.y);
  EXPECT_GE(gap, hud.border_clearance - 0.5f) << "well clear of the pedals' edge, not against it";
  // Still on the edge, on one of the two sides that meet at that corner.
  const glm::vec2 c = dot.center();
  EXPECT_TRUE(std::abs(c.y - (canvas_height - hud.edge_margin)) < 1.0f || std::abs(c.x - (w - hud.edge_margin)) < 1.0f)
      << c.x << "," << c.y;

  // On screen under a button: the button hides its target anyway, so the dot goes.
  target.local_position = {0.0f, 0.0f, 20.0f};
  pedal.layout = RectLayout::centered({0.0f, 0.0f}, {200.0f, 200.0f});
  f.frames(1);
  EXPECT_FALSE(ind->active_self());
  pedals.set_active(false);
  f.frames(1);
  EXPECT_TRUE(ind->active_self());
}

TEST(NavigationHud, TheIndicatorLeadsTheWayItIsGivenAndStandsDownWhileThatWayIsInView) {
  struct Case {
    const char* what;
    glm::vec3 target;
    std::optional<glm::vec3> way;
    bool shown;
    float side;  // +1 right half of the screen, -1 left
  };
  // The road to the target turns off to the right first.
  const glm::vec3 behind_left{-5.0f, 0.0f, -20.0f}, ahead_left{-8.0f, 0.0f, 40.0f};
  const Case cases[] = {
      {"no way given: straight at the target", behind_left, std::nullopt, true, -1.0f},
      {"the way turns right, out of view", behind_left, glm::vec3(30.0f, 0.0f, 2.0f), true, 1.0f},
      {"the way ahead is in view", behind_left, glm::vec3(0.0f, 0.0f, 25.0f), false, 0.0f},
      {"target in view across a block, the way turns right", ahead_left, glm::vec3(30.0f, 0.0f, 2.0f), true, 1.0f},
      {"target in view and no way: on it", ahead_left, std::nullopt, true, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavHudRig f;
    f.target("Target", c.target).get<NavTarget>()->way = c.way;
    f.hud();
    f.frames(1);
    GameObject* ind = f.canvas.child("NavIndicator");
    ASSERT_NE(ind, nullptr);
    ASSERT_EQ(ind->active_self(), c.shown);
    if (!c.shown) continue;
    const float x = ind->get<Image>()->rect(f.engine.canvas_width).center().x - f.engine.canvas_width * 0.5f;
    EXPECT_GT(x * c.side, 0.0f) << x;
  }
}

TEST(NavigationHud, TheMapMarkerLooksTheSameSizeHoweverCloseUnderTheMapCameraItIsDrawn) {
  // Camera 140 m up: a marker 110 m up is seen from 30 m, so it must be 30/140 of its ground size.
  EXPECT_NEAR(NavigationHud::marker_scale(140.0f, 110.0f, 0.0f), 30.0f / 140.0f, 1e-5f);
  EXPECT_NEAR(NavigationHud::marker_scale(150.0f, 120.0f, 10.0f), 30.0f / 140.0f, 1e-5f);
  EXPECT_FLOAT_EQ(NavigationHud::marker_scale(140.0f, 0.0f, 0.0f), 1.0f);      // on the ground: as made
  EXPECT_FLOAT_EQ(NavigationHud::marker_scale(140.0f, 160.0f, 0.0f), 0.02f);   // above the camera: a sliver
  EXPECT_FLOAT_EQ(NavigationHud::marker_scale(10.0f, 30.0f, 20.0f), 1.0f);     // camera below the target

  PhysicsFixture f;
  GameObject& player = f.engine.create("Car");
  player.tag = "Player";
  GameObject& map = f.engine.create("Map");
  map.local_position = {0.0f, 140.0f, 0.0f};
  GameObject& target = f.engine.create("Target");
  target.local_position = {10.0f, 0.0f, 0.0f};
  NavTarget& t = target.add<NavTarget>();
  t.marker_size = 9.0f;
  t.marker_height = 110.0f;
  NavigationHud& hud = f.engine.create("Hud").add<NavigationHud>();
  f.frames(1);
  GameObject* marker = f.engine.find("NavMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->local_scale.x, 1.0f);  // no map camera known: left as made
  hud.map_view = Ref<GameObject>(&map);
  hud.map_reach = 50.0f;
  // Seen from straight above the player it must lie on the line of sight to its target: a
  // marker right above a target 10 m off would show 47 m off, and fall off the map for one 30 m off.
  const float k = 30.0f / 140.0f;
  struct Case {
    glm::vec3 target;
    glm::vec3 shows_at;  // where on the ground the map camera sees it
  };
  for (const Case& c : {Case{{10, 0, 0}, {10, 0, 0}}, Case{{0, 0, -40}, {0, 0, -40}}, Case{{120, 0, 160}, {30, 0, 40}}}) {
    SCOPED_TRACE(c.target.x);
    target.local_position = c.target;
    f.frames(1);
    EXPECT_NEAR(marker->local_scale.x, k, 1e-4f);
    EXPECT_NEAR(marker->local_scale.z, k, 1e-4f);
    EXPECT_NEAR(marker->position().y, 110.0f, 1e-4f);
    const glm::vec3 m = marker->position();
    const glm::vec3 seen = map.position() + (m - map.position()) * (140.0f / (140.0f - m.y));
    EXPECT_NEAR(glm::distance(seen, c.shows_at), 0.0f, 1e-3f);
  }
}

TEST(IndicatorLayout, TheNearestClearSpotAlongTheBorder) {
  const Rect border{{0.0f, 0.0f}, {200.0f, 100.0f}};
  const glm::vec2 dot{20.0f, 20.0f};
  struct Case {
    const char* what;
    glm::vec2 pos;
    std::vector<Rect> obstacles;
    std::optional<glm::vec2> expected;
  };
  const Case cases[] = {
      {"clear stays", {100.0f, 100.0f}, {{{0.0f, 0.0f}, {30.0f, 30.0f}}}, glm::vec2(100.0f, 100.0f)},
      // A box over the bottom right: along the bottom to its left is nearer than up the side.
      {"slides along the bottom", {190.0f, 100.0f}, {{{150.0f, 60.0f}, {220.0f, 120.0f}}}, glm::vec2(136.0f, 100.0f)},
      {"round the corner", {200.0f, 90.0f}, {{{-10.0f, 70.0f}, {220.0f, 120.0f}}}, glm::vec2(200.0f, 60.0f)},
      {"all covered", {50.0f, 0.0f}, {{{-50.0f, -50.0f}, {250.0f, 150.0f}}}, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::optional<glm::vec2> got = clear_border_spot(k.pos, border, dot, k.obstacles);
    ASSERT_EQ(got.has_value(), k.expected.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->x, k.expected->x, 0.01f);
    EXPECT_NEAR(got->y, k.expected->y, 0.01f);
    EXPECT_FALSE(overlaps_any(*got, dot, k.obstacles));
  }
}

TEST(OrbitCamera, DragOrbitsScrollZoomsWithinLimitsAndStartsWhereTheCameraIs) {
  PhysicsFixture f;
  GameObject& car = f.engine.create("Car");
  GameObject& cam = f.engine.create("Cam");
  cam.local_position = {0.0f, 0.6f, -8.0f};
  OrbitCamera& orbit = cam.add<OrbitCamera>();
  orbit.smoothing = 0.0f;
  orbit.set_enabled(false);
  orbit.target = Ref<GameObject>(&car);
  orbit.set_enabled(true);
  EXPECT_NEAR(orbit.distance, 8.0f, 1e-3f);
  EXPECT_NEAR(std::abs(orbit.yaw), 180.0f, 1e-3f);
  EXPECT_FLOAT_EQ(orbit.pitch, orbit.min_pitch);  // the start pose is clamped into the limits
  f.frames(1);
  const float start_yaw = orbit.yaw;
  Input& in = f.engine.input();
  in.drag_delta = {100.0f, 0.0f};
  f.frames(1);
  EXPECT_NEAR(orbit.yaw, start_yaw + 100.0f * orbit.degrees_per_unit, 1e-2f);
  in.drag_delta = {0.0f, 1000.0f};
  f.frames(1);
  EXPECT_FLOAT_EQ(orbit.pitch, orbit.max_pitch);
  in.scroll = 100.0f;
  f.frames(1);
  EXPECT_FLOAT_EQ(orbit.distance, orbit.min_distance);
  // Scrolling over the UI does not zoom.
  in.scroll = -3.0f;
  in.pointer_over_ui = true;
  f.frames(1);
  EXPECT_FLOAT_EQ(orbit.distance, orbit.min_distance);
  // Always looking at the target.
  const glm::vec3 to_target = glm::normalize(car.position() + orbit.target_offset - cam.position());
  EXPECT_GT(glm::dot(cam.forward(), to_target), 0.999f);
}

}  // namespace
}  // namespace rc::testing
