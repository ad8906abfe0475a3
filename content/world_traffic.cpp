// Traffic: cars spread along the city's one-way loops, each with three sensor points ahead of
// its collider and four spinning wheels.
//
// No two cars can wait on each other for ever: every loop keeps right at each junction, loops
// share no lane and their turns never cross, the side sensors look no further aside than the lane
// next to them, and a loop carries fewer cars than would fill it (one per traffic_spacing metres),
// so on every loop some car has a clear stretch and moves on, and the car behind follows.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/city.hpp"
#include "content/world_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render.hpp"
#include "game/world/TrafficAI.hpp"
#include "game/world/Tyre_Rotate.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

namespace {

constexpr glm::vec3 body_size{1.9f, 1.45f, 4.3f};
constexpr float wheel_radius = 0.36f;
constexpr int cars_wanted = 32;
// Newtons to keep to the path's speed: a brisk car's pull and brakes, never a bulldozer's.
constexpr float traffic_drive_force = 12000.0f;
// Standing, less than any car's pull in reverse: the player can always push one aside.
constexpr float traffic_hold_force = 2500.0f;

constexpr glm::vec4 paints[] = {{0.80f, 0.12f, 0.10f, 1.0f}, {0.15f, 0.32f, 0.75f, 1.0f}, {0.92f, 0.92f, 0.90f, 1.0f},
                                {0.12f, 0.12f, 0.14f, 1.0f}, {0.95f, 0.75f, 0.10f, 1.0f}, {0.20f, 0.55f, 0.30f, 1.0f},
                                {0.55f, 0.56f, 0.60f, 1.0f}, {0.45f, 0.20f, 0.55f, 1.0f}};

struct PathSpot {
  glm::vec3 position{0.0f};
  glm::vec3 heading{0.0f, 0.0f, 1.0f};
  int next = 0;  // the point driven to from here
};

// The spot `along` metres round a closed path.
PathSpot spot_on(const std::vector<glm::vec3>& points, float along) {
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 a = points[i];
    const glm::vec3 b = points[(i + 1) % n];
    const float len = glm::length(b - a);
    if (along <= len && len > 0.0f) {
      return {a + (b - a) * (along / len), (b - a) / len, static_cast<int>((i + 1) % n)};
    }
    along -= len;
  }
  return {points[0], glm::vec3(0.0f, 0.0f, 1.0f), 1 % static_cast<int>(n)};
}

GameObject& sensor(Engine& engine, GameObject& car, const std::string& name, float x, float yaw) {
  GameObject& s = engine.create(name, &car);
  // Half a metre past the bumper, at bonnet height: outside the car's own box.
  s.local_position = {x, 0.8f, body_size.z * 0.5f + 0.5f};
  s.set_local_euler({0.0f, yaw, 0.0f});
  return s;
}

}  // namespace

GameObject& build_traffic_car(Engine& engine, GameObject& parent, int number, const LaneLoop& loop, float along) {
  const PathSpot at = spot_on(loop.points, along);
  GameObject& car = engine.create("Traffic " + std::to_string(number), &parent);
  car.tag = "Traffic";
  car.set_position(at.position);
  car.set_euler({0.0f, glm::degrees(std::atan2(at.heading.x, at.heading.z)), 0.0f});
  // Its underside clears the kerbs: no pairs with the pavements it drives beside.
  car.add<BoxCollider>(glm::vec3(body_size.x, body_size.y - 0.15f, body_size.z), glm::vec3(0.0f, body_size.y * 0.5f + 0.225f, 0.0f));
  // A body of a car's weight, driven along its loop by force: a hit moves both cars as two cars
  // would move, where a body that follows its path whatever it meets throws the player back.
  // It glides at its height and never turns but by its follower, so no hit rolls or spins it.
  car.add<Rigidbody>(RigidbodyDef{.mass = 1200.0f, .use_gravity = false, .constraints = freeze_position_y | freeze_rotation});
  WaypointFollower& follower = car.add<WaypointFollower>();
  follower.mode = WaypointFollower::Mode::force;
  follower.max_force = traffic_drive_force;
  follower.hold_force = traffic_hold_force;
  follower.yield_tag = "Player";  // stands after a bump, then drives on
  follower.body_range = 40.0f;    // a body only where the player can reach it soon
  follower.points = loop.points;
  follower.current = at.next;
  follower.speed = TrafficAI::cruise_speed;
  follower.turn_rate = 120.0f;
  follower.arrive_distance = 1.0f;

  const glm::vec4 paint = paints[static_cast<std::size_t>(number) % std::size(paints)];
  GameObject& body = engine.create("Body", &car);
  body.local_position = {0.0f, body_size.y * 0.5f + 0.15f, 0.0f};
  body.add<MeshRenderer>(MeshDesc{MeshKind::car_body, body_size, number % 3}, Material{.color = paint});

  TrafficAI& ai = car.add<TrafficAI>();
  ai.wm = &follower;
  ai.car = &sensor(engine, car, "SensorFront", 0.0f, 0.0f);
  ai.car1 = &sensor(engine, car, "SensorLeft", -0.7f, -10.0f);
  ai.car2 = &sensor(engine, car, "SensorRight", 0.7f, 10.0f);
  int k = 0;
  for (float z : {1.35f, -1.35f})
    for (float x : {-0.85f, 0.85f}) {
      GameObject& wheel = engine.create("Wheel " + std::to_string(++k), &car);
      wheel.local_position = {x, wheel_radius, z};
      wheel.add<MeshRenderer>(MeshDesc{MeshKind::wheel, {0.24f, wheel_radius * 2.0f, wheel_radius * 2.0f}},
                              Material{.color = {0.08f, 0.08f, 0.09f, 1.0f}});
      wheel.add<Tyre_Rotate>();
      ai.tyres.emplace_back(&wheel);
    }
  return car;
}

std::vector<GameObject*> build_world_traffic(Engine& engine) {
  std::vector<GameObject*> cars;
  const std::vector<LaneLoop> loops = city_roads().traffic_loops();
  float total = 0.0f;
  for (const LaneLoop& l : loops) total += l.length;
  if (loops.empty() || total <= 0.0f) return cars;
  // A share of the cars by length (largest remainders first), never more than a loop may carry.
  std::vector<int> count(loops.size(), 0);
  std::vector<std::pair<float, std::size_t>> remainders;
  int placed = 0;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    const float share = static_cast<float>(cars_wanted) * loops[i].length / total;
    count[i] = std::min(static_cast<int>(share), loops[i].capacity(traffic_spacing));
    placed += count[i];
    remainders.emplace_back(share - static_cast<float>(count[i]), i);
  }
  std::sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [rest, i] : remainders)
    if (placed < cars_wanted && count[i] < loops[i].capacity(traffic_spacing) && loops[i].points.size() >= 2) ++count[i], ++placed;
  GameObject& root = engine.create("Traffic");
  int number = 0;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const LaneLoop& loop = loops[l];
    if (loop.points.size() < 2) continue;
    for (int i = 0; i < count[l]; ++i)
      cars.push_back(&build_traffic_car(engine, root, ++number, loop, loop.length * static_cast<float>(i) / static_cast<float>(count[l])));
  }
  return cars;
}

}  // namespace rc
