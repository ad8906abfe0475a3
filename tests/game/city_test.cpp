// The mission city: its places lie on its lanes, its traffic loops cannot lock, its scenery sits
// on the layer sensors skip while wheels still stand on it, and a car that falls out of the
// world comes back on the nearest road.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "game/world/RoutePointer.hpp"
#include "packages/road_checks.hpp"
#include "packages/roads/road_map.hpp"
#include "packages/vehicle/autopilot.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/car_tuning.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {
namespace {

// Ground-plane distance from a point to the nearest lane or turn of the network.
float off_the_lanes(const RoadNetwork& net, glm::vec3 p) {
  auto seg = [&](glm::vec3 a, glm::vec3 b) {
    const glm::vec2 pa{p.x - a.x, p.z - a.z}, ab{b.x - a.x, b.z - a.z};
    const float t = std::clamp(glm::dot(pa, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ab * t);
  };
  float best = net.nearest(p)->distance;
  for (const LaneConnection& c : net.connections())
    for (std::size_t i = 1; i < c.points.size(); ++i) best = std::min(best, seg(c.points[i - 1], c.points[i]));
  return best;
}

struct CityFixture {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};

  CityFixture() {
    log.set_quiet(true);
    PhysicsWorld::of(engine);
    engine.scenes().add("City", [](Engine& e) { build_city(e); });
    engine.load_scene_now("City");
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  GameObject& car_at(const CityPlace& p, float lift = 0.6f) {
    GameObject& car = build_car(engine, car_preset(0), "PlayerCar");
    car.tag = "Player";
    car.set_position(p.position + glm::vec3(0, lift, 0));
    car.set_euler({0.0f, p.yaw_degrees, 0.0f});
    return car;
  }
};

TEST(City, PlacesLieOnLanesFacingAlongThem) {
  const RoadNetwork& net = city_roads();
  for (std::string_view name : city_place_names()) {
    const CityPlace p = city_place(name);
    EXPECT_LT(std::abs(p.position.x), 300.0f) << name;
    EXPECT_LT(std::abs(p.position.z), 300.0f) << name;
    EXPECT_EQ(p.position.y, name == "harbour_water" ? city::water_level : 0.0f) << name;
    if (name.rfind("depot", 0) == 0 || name == "harbour_water") continue;  // off the road
    const auto lane = net.nearest(p.position, glm::vec3(std::sin(glm::radians(p.yaw_degrees)), 0, std::cos(glm::radians(p.yaw_degrees))));
    ASSERT_TRUE(lane);
    EXPECT_LT(lane->distance, 0.01f) << name;
    EXPECT_NEAR(lane->heading_degrees, p.yaw_degrees, 0.01f) << name;
  }
  for (int i = 1; i <= 10; ++i) EXPECT_NO_THROW(city_place("start_" + std::to_string(i)));
  try {
    city_place("townhall");
    ADD_FAILURE() << "an unknown place must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'townhall'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("hospital"), std::string::npos) << "lists the known places";
  }
}

TEST(City, EveryLaneIsOnOneTrafficLoopAndNoLoopsCross) {
  const RoadNetwork& net = city_roads();
  expect_deadlock_free_loops(net);
  // 36 blocks and the ring's outer lanes.
  EXPECT_EQ(net.traffic_loops().size(), 37u);
  // Every place reaches every other.
  const std::vector<std::string_view> names = city_place_names();
  for (std::string_view a : names)
    EXPECT_TRUE(net.route(city_place(a).position, city_place("hospital").position)) << a;
}

// A mission leg's way as the guidance arrow plans it: from the place, along its lane. On the grid
// many ways are equally short; the one shown turns no more than the streets make it.
TEST(City, ALegsRouteTurnsOnlyWhereTheGridMakesItAndStaysInsideTheRing) {
  const RoadNetwork& net = city_roads();
  struct Leg {
    std::string_view from, to;
    int turns;
  };
  const Leg legs[] = {
      {"court", "prison", 2},        // west, south, east: never a staircase
      {"start_6", "court_from_west", 0},  // down the same street
      {"court_from_west", "prison", 2},  // on east, then south and east: no turning round
      {"crash_site", "hospital", 1},
      {"start_1", "crash_site", 1},
  };
  for (const Leg& leg : legs) {
    const CityPlace from = city_place(leg.from);
    const glm::vec3 heading{std::sin(glm::radians(from.yaw_degrees)), 0.0f, std::cos(glm::radians(from.yaw_degrees))};
    const std::optional<Route> r = net.route(from.position, city_place(leg.to).position, heading, RoutePointer().turn_cost);
    ASSERT_TRUE(r) << leg.from;
    int turns = 0;
    for (std::size_t i = 1; i < r->lanes.size(); ++i) {
      const Lane& a = net.lanes()[static_cast<std::size_t>(r->lanes[i - 1])];
      const Lane& b = net.lanes()[static_cast<std::size_t>(r->lanes[i])];
      if (glm::dot(a.direction, b.direction) < 0.7f) ++turns;
    }
    EXPECT_EQ(turns, leg.turns) << leg.from << " to " << leg.to;
    const float ring = city::line_at(city::grid_lines - 1) - 1.0f;
    for (const glm::vec3& p : r->points) {
      // The prison lies by the ring; only the last stretch may come near it.
      if (glm::length(p - r->points.back()) < 100.0f) continue;
      EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), ring) << leg.from << " to " << leg.to << " takes the ring road";
    }
  }
}

TEST(City, ScenerySitsOnTheLayerSensorsSkipButWheelsStandOnIt) {
  CityFixture f;
  PhysicsWorld& world = PhysicsWorld::of(f.engine);
  // Towards a tower block from the street at sensor height: the default ray layers see no wall,
  // a ray on every layer does.
  const city::Block k = city::block(3, 3);
  const glm::vec3 from{k.x0 - 3.0f, 1.0f, k.centre().z + 15.0f};  // clear of the alley down the middle
  EXPECT_FALSE(world.raycast(from, {1, 0, 0}, 60.0f)) << "traffic sensors skip scenery";
  const auto hit = world.raycast(from, {1, 0, 0}, 60.0f, all_layers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->layer, city::scenery_layer);

  // A car left on the pavement settles on it, not through it to the grass.
  GameObject& car = f.car_at({k.centre() + glm::vec3(k.x0 + 2.0f - k.centre().x, 0, 0), 0.0f}, 1.0f);
  GameObject& other = f.car_at(city_place("start_1"), 1.0f);
  f.frames(240);
  const float ride_on_road = other.position().y;
  EXPECT_NEAR(car.position().y - ride_on_road, city::pavement_height, 0.04f);
}

TEST(City, WalkwaysAreClearAndCrossingsLieOnTheStreets) {
  CityFixture f;
  PhysicsWorld& world = PhysicsWorld::of(f.engine);
  const auto walkways = city_walkways();
  EXPECT_EQ(walkways.size(), 36u);
  for (const auto& loop : walkways)
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const glm::vec3 a = loop[i] + glm::vec3(0, 1.0f, 0), c = loop[(i + 1) % loop.size()] + glm::vec3(0, 1.0f, 0);
      const auto hit = world.raycast(a, c - a, glm::length(c - a), all_layers);
      EXPECT_FALSE(hit) << "walkway blocked at (" << hit->point.x << ", " << hit->point.z << ") by " << hit->object->path();
      const auto floor = world.raycast(a, {0, -1, 0}, 3.0f, all_layers);
      ASSERT_TRUE(floor);
      EXPECT_NEAR(floor->point.y, city::pavement_height, 1e-3f) << "on the pavement";
    }
  const auto crossings = city_crossings();
  EXPECT_EQ(crossings.size(), 100u);
  for (const CityPlace& c : crossings) EXPECT_LT(city_roads().nearest(c.position)->distance, city::street_lane + 0.01f);
  // Shop fronts: on open pavement with the shop window right behind, the street ahead.
  const auto shops = city_shop_fronts();
  EXPECT_GE(shops.size(), 30u);
  for (const CityPlace& s : shops) {
    const glm::vec3 out{std::sin(glm::radians(s.yaw_degrees)), 0.0f, std::cos(glm::radians(s.yaw_degrees))};
    const glm::vec3 at = s.position + glm::vec3(0, 1.0f, 0);
    const auto behind = world.raycast(at, -out, 3.0f, all_layers);
    ASSERT_TRUE(behind) << "a shop behind (" << s.position.x << ", " << s.position.z << ")";
    EXPECT_NEAR(behind->distance, 1.5f, 0.2f);
    const auto road = city_roads().nearest(s.position);
    EXPECT_LT(road->distance, 12.0f) << "by a street";
    EXPECT_FALSE(world.raycast(at, out, road->distance, all_layers)) << "nothing between it and the street";
  }
}

TEST(City, ACarThatFallsOutOrSinksComesBackOnTheNearestRoad) {
  CityFixture f;
  GameObject& car = f.car_at(city_place("start_1"));
  f.frames(30);
  const RoadMap* map = f.engine.component<RoadMap>();
  ASSERT_TRUE(map);
  struct Case {
    const char* what;
    glm::vec3 at;
    float lane_z;  // of the lane it comes back on
  };
  const Case cases[] = {
      {"below the world", {20.0f, -40.0f, -300.0f}, -270.0f - city::ring_lane},
      {"into the harbour", city_place("harbour_water").position + glm::vec3(0, 1.0f, 0), -270.0f - city::ring_lane},
  };
  int recovered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car.set_position(c.at);
    for (int i = 0; i < 60 * 5 && map->recovered == recovered; ++i) f.frames(1);
    EXPECT_EQ(map->recovered, ++recovered);
    const auto lane = city_roads().nearest(car.position());
    ASSERT_TRUE(lane);
    EXPECT_LT(lane->distance, 0.5f);
    EXPECT_NEAR(lane->position.z, c.lane_z, 0.5f) << "the south ring's outer lane";
    EXPECT_GT(car.position().y, 0.0f);
    f.frames(60);
    EXPECT_LT(glm::length(car.get<Rigidbody>()->velocity()), 1.0f) << "at rest on its wheels";
  }
  // A frozen car (a level that fails on water holds it) stays where it is.
  car.get<Rigidbody>()->set_kinematic(true);
  car.set_position({20.0f, -5.0f, -300.0f});
  f.frames(30);
  EXPECT_EQ(map->recovered, recovered);
}

// A keyboard driver holding only the accelerator, a few degrees off the lane, is eased along it
// instead of drifting onto the pavement; a bigger angle is taken as meant, and a car set up
// without the help (the parking lot's) drifts off as before.
TEST(City, AFewDegreesOffTheLaneAreEasedAlongItWhenNoKeySteers) {
  struct Case {
    const char* what;
    float off_degrees;
    bool helped;  // the city set-up; else the help is off
    float seconds;
    float least_heading, most_heading;  // degrees off the lane at the end
    float least_aside, most_aside;      // metres from the lane's line at the end
  };
  const Case cases[] = {
      {"6 degrees left", -6.0f, true, 5.0f, 0.0f, 1.5f, 0.0f, 1.8f},
      {"6 degrees right", 6.0f, true, 5.0f, 0.0f, 1.5f, 0.0f, 1.8f},
      {"25 degrees: meant", 25.0f, true, 1.5f, 20.0f, 30.0f, 0.0f, 100.0f},
      {"6 degrees, no help", 6.0f, false, 5.0f, 0.0f, 180.0f, 3.0f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CityFixture f;
    const CityPlace lane = city_place("start_1");
    CarTuning tuning = city_setup(car_preset(0));
    if (!c.helped) tuning.lane_align_degrees = 0.0f;
    GameObject& car = build_car(f.engine, tuning, "PlayerCar");
    car.tag = "Player";
    car.set_position(lane.position + glm::vec3(0, 0.6f, 0));
    car.set_euler({0.0f, lane.yaw_degrees + c.off_degrees, 0.0f});
    car.get<VehicleController>()->engine_running = true;
    f.frames(30);
    f.engine.input().set(Action::accelerate, true);
    f.frames(static_cast<int>(c.seconds * 60.0f));
    const glm::vec3 fwd = car.forward();
    const float heading = glm::degrees(std::atan2(fwd.x, fwd.z));
    const float off = std::abs(std::fmod(heading - lane.yaw_degrees + 540.0f, 360.0f) - 180.0f);
    EXPECT_GE(off, c.least_heading);
    EXPECT_LE(off, c.most_heading);
    const glm::vec3 along{std::sin(glm::radians(lane.yaw_degrees)), 0.0f, std::cos(glm::radians(lane.yaw_degrees))};
    const glm::vec3 d = car.position() - lane.position;
    const float aside = std::abs(d.x * along.z - d.z * along.x);
    EXPECT_GE(aside, c.least_aside);
    EXPECT_LE(aside, c.most_aside);
  }
}

// The help leaves the driver's own steering alone: a tap of a key on a straight street at speed
// still takes the car over by a lane.
TEST(City, ATapStillChangesLanesWithTheHelpOn) {
  CityFixture f;
  const CityPlace lane = city_place("start_3");
  GameObject& car = build_car(f.engine, city_setup(car_preset(0)), "PlayerCar");
  car.tag = "Player";
  car.set_position(lane.position + glm::vec3(0, 0.6f, 0));
  car.set_euler({0.0f, lane.yaw_degrees, 0.0f});
  car.get<VehicleController>()->engine_running = true;
  f.frames(30);
  f.engine.input().set(Action::accelerate, true);
  f.frames(150);
  const glm::vec3 from = car.position();
  f.engine.input().set(Action::left, true);
  f.frames(18);
  f.engine.input().set(Action::left, false);
  f.frames(150);
  const glm::vec3 along{std::sin(glm::radians(lane.yaw_degrees)), 0.0f, std::cos(glm::radians(lane.yaw_degrees))};
  const glm::vec3 d = car.position() - from;
  EXPECT_GT(std::abs(d.x * along.z - d.z * along.x), 2.5f);
}

// A park's hedge keeps cars on the streets: driven flat out from the street at a path's gap, at
// the middle of a run or across a corner, a car stops at the hedge instead of crossing the grass.
TEST(City, AParksHedgeKeepsACarOffTheGrass) {
  CityFixture f;
  int parks = 0;
  for (int bx = 0; bx < 6; ++bx)
    for (int bz = 0; bz < 6; ++bz) {
      if (!f.engine.find("City/Blocks/Block" + std::to_string(bx) + std::to_string(bz) + "/PathX")) continue;
      ++parks;
      const city::Block k = city::block(bx, bz);
      const glm::vec3 c = k.centre();
      const float half = (k.x1 - k.x0) * 0.5f - city::pavement_width;  // to the lawn's edge
      struct Approach {
        const char* what;
        glm::vec2 from;  // from the centre, in units of `half`
      };
      const Approach approaches[] = {
          {"at the west path", {-1.15f, 0.0f}}, {"at the north path", {0.0f, 1.15f}}, {"mid-run on the east", {1.15f, 0.4f}},
          {"across the south-west corner", {-1.1f, -1.1f}},
      };
      for (const Approach& a : approaches) {
        SCOPED_TRACE("park " + std::to_string(bx) + "," + std::to_string(bz) + " " + a.what);
        const glm::vec3 start = c + glm::vec3(a.from.x * half, 0.0f, a.from.y * half);
        const glm::vec3 toward = glm::normalize(c - start);
        GameObject& car = f.car_at({start, glm::degrees(std::atan2(toward.x, toward.z))});
        auto& vc = *car.get<VehicleController>();
        vc.engine_running = true;
        vc.use_device_input = false;
        vc.external_input.throttle = 1.0f;
        f.frames(240);
        const glm::vec3 p = car.position() - c;
        EXPECT_GT(std::max(std::abs(p.x), std::abs(p.z)), half - 1.0f) << "got onto the lawn";
        f.engine.destroy(car);
        f.frames(1);
      }
    }
  EXPECT_EQ(parks, 3);
}

// The autopilot takes the lanes across the city on the car's own wheels: on the road the whole
// way (turns included), in the time a driver would need; into the depot's yard through its
// gateway, off the road, the close-quarters planner finishes the way.
TEST(City, TheAutopilotDrivesBetweenThePlacesOverTheLanes) {
  struct Case {
    const char* from;
    const char* to;
    int car;
    float min_road_m;  // it took the roads
    float limit_s;
    bool on_road_all_the_way;
  };
  const Case cases[] = {
      {"start_1", "hospital", 0, 300.0f, 75.0f, true},
      {"start_4", "race_finish", 1, 600.0f, 90.0f, true},  // the ring road and its corner
      {"court", "prison", 0, 550.0f, 90.0f, true},         // across the town
      {"start_5", "depot", 2, 80.0f, 60.0f, false},         // the largest car, into the yard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    CityFixture f;
    const CityPlace from = city_place(c.from), to = city_place(c.to);
    GameObject& car = build_car(f.engine, car_preset(c.car), "PlayerCar");
    car.tag = "Player";
    car.set_position(from.position + glm::vec3(0, 0.6f, 0));
    car.set_euler({0.0f, from.yaw_degrees, 0.0f});
    GameObject& goal = f.engine.create("Goal");
    goal.set_position(to.position + glm::vec3(0, 1.5f, 0));
    goal.add<BoxCollider>(glm::vec3(4.0f, 3.0f, 4.0f)).is_trigger = true;
    f.frames(5);
    Autopilot& pilot = car.add<Autopilot>();
    pilot.drive_to(goal);
    const RoadNetwork& net = city_roads();
    float worst_off_lane = 0.0f;
    int frames = 0;
    for (; pilot.status == Autopilot::Status::driving && frames < static_cast<int>(60.0f * c.limit_s); ++frames) {
      f.frames(1);
      if (frames % 10 == 0 && pilot.distance < pilot.road_length) worst_off_lane = std::max(worst_off_lane, off_the_lanes(net, car.position()));
    }
    EXPECT_EQ(pilot.status, Autopilot::Status::arrived) << pilot.message;
    EXPECT_GT(pilot.road_length, c.min_road_m);
    if (c.on_road_all_the_way) {
      EXPECT_LT(worst_off_lane, 2.0f) << "kept to its lane";
    }
    EXPECT_LT(glm::length(glm::vec2(car.position().x - to.position.x, car.position().z - to.position.z)), 5.0f);
  }
}

// A car stopped in the lane ahead holds the autopilot short of it, without a touch, for as long
// as it stays; once it is gone the drive goes on.
TEST(City, TheAutopilotWaitsBehindACarStoppedInItsLane) {
  CityFixture f;
  const CityPlace start = city_place("start_1");
  GameObject& car = f.car_at(start);
  const glm::vec3 fwd{std::sin(glm::radians(start.yaw_degrees)), 0.0f, std::cos(glm::radians(start.yaw_degrees))};
  GameObject& blocker = f.engine.create("StoppedCar");
  blocker.set_position(start.position + fwd * 40.0f + glm::vec3(0, 0.8f, 0));
  blocker.set_euler({0.0f, start.yaw_degrees, 0.0f});
  blocker.add<BoxCollider>(glm::vec3(1.8f, 1.4f, 4.2f));
  blocker.add<Rigidbody>(RigidbodyDef{.mass = 1200.0f});
  GameObject& goal = f.engine.create("Goal");
  goal.set_position(city_place("crash_site").position + glm::vec3(0, 1.5f, 0));
  goal.add<BoxCollider>(glm::vec3(4.0f, 3.0f, 4.0f)).is_trigger = true;
  f.frames(30);
  const glm::vec3 parked = blocker.position();
  Autopilot& pilot = car.add<Autopilot>();
  pilot.drive_to(goal);
  f.frames(60 * 15);
  EXPECT_EQ(pilot.status, Autopilot::Status::driving);
  EXPECT_LT(glm::length(blocker.position() - parked), 0.05f) << "never touched";
  const float gap = glm::dot(blocker.position() - car.position(), fwd) - 4.2f;
  EXPECT_GT(gap, 0.8f) << "stopped short of it";
  EXPECT_LT(gap, 12.0f) << "but close behind";
  f.engine.destroy(blocker);
  for (int i = 0; i < 60 * 60 && pilot.status == Autopilot::Status::driving; ++i) f.frames(1);
  EXPECT_EQ(pilot.status, Autopilot::Status::arrived) << pilot.message;
}

// A car fleeing round a block's traffic loop: the autopilot keeps routing after it and, once
// close, drives straight at it until the two touch.
TEST(City, TheAutopilotCatchesACarDrivingRoundItsLoop) {
  CityFixture f;
  const CityPlace start = city_place("start_1");
  GameObject& car = f.car_at(start);
  // The loop start 1's lane belongs to; the fleeing car some way ahead on it.
  const RoadNetwork& net = city_roads();
  const int lane = net.nearest(start.position, glm::vec3(1, 0, 0))->lane;
  const LaneLoop* loop = nullptr;
  const auto loops = net.traffic_loops();
  for (const LaneLoop& l : loops)
    if (std::find(l.lanes.begin(), l.lanes.end(), lane) != l.lanes.end()) loop = &l;
  ASSERT_TRUE(loop);
  GameObject& runner = f.engine.create("Runner");
  runner.add<BoxCollider>(glm::vec3(1.8f, 1.4f, 4.2f));
  runner.add<Rigidbody>(RigidbodyDef{.mass = 1200.0f, .kinematic = true});
  WaypointFollower& path = runner.add<WaypointFollower>();
  for (const glm::vec3& p : loop->points) path.points.push_back(p + glm::vec3(0, 0.8f, 0));
  path.speed = 7.0f;
  runner.set_position(path.points[1]);  // the end of start 1's lane: about 50 m ahead
  path.restart_from_nearest();
  f.frames(5);
  Autopilot& pilot = car.add<Autopilot>();
  pilot.drive_to(runner);
  int frames = 0;
  float closest = 1e9f;
  for (; pilot.status == Autopilot::Status::driving && frames < 60 * 90; ++frames) {
    f.frames(1);
    closest = std::min(closest, glm::length(runner.position() - car.position()));
  }
  EXPECT_EQ(pilot.status, Autopilot::Status::arrived) << pilot.message;
  EXPECT_LT(closest, 5.5f) << "the two met";
  EXPECT_GT(pilot.distance, 60.0f) << "it had to drive after it";
}

}  // namespace
}  // namespace rc
