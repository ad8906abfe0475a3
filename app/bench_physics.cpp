#include "app/bench_physics.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/city.hpp"
#include "content/world_parts.hpp"
#include "engine/engine.hpp"
#include "bench/baseline/physics_baseline.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

// The same two worlds are built twice: once as scene objects through our physics layer, once
// directly on Bullet with the same shapes, bodies and moves. Both are stepped in turns in one
// run, so the ratio compares like with like on the same machine state.

namespace rc {

namespace {

constexpr float dt = 0.02f;

// ---------------------------------------------------------------------------------------------
// What both worlds are made of.

BaselineCar baseline_car() {
  const CarTuning& t = car_preset(0);
  return {t.mass, t.width, t.body_height, t.length, t.body_center_y(), t.center_of_mass_y(), t.track, t.wheelbase,
          t.wheel_connection_y(), t.suspension_rest, t.wheel_radius, t.suspension_stiffness, 2.4f, 3.0f,
          std::max(0.1f, t.suspension_rest), t.grip, t.roll_influence, 4400.0f};
}

void grid_ground(Layout& l, float half, int cells) {
  const float step = 2.0f * half / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) l.ground_vertices.emplace_back(-half + step * static_cast<float>(x), 0.0f, -half + step * static_cast<float>(z));
  const auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      l.ground_indices.insert(l.ground_indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
      l.ground_indices.insert(l.ground_indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    }
}

Layout parking_layout() {
  Layout l;
  l.car = baseline_car();
  grid_ground(l, 60.0f, 1);
  // Parked cars and pillars round a 30 m square; the player circles inside it.
  for (int i = 0; i < 60; ++i) {
    const float t = static_cast<float>(i) / 60.0f * 6.2831853f;
    const float r = 24.0f + static_cast<float>(i % 3) * 3.0f;
    const bool pillar = i % 4 == 0;
    l.statics.push_back({{std::cos(t) * r, pillar ? 1.5f : 0.7f, std::sin(t) * r}, pillar ? glm::vec3(0.6f, 3.0f, 0.6f) : glm::vec3(1.8f, 1.4f, 4.2f)});
  }
  for (int i = 0; i < 10; ++i) {
    const float t = static_cast<float>(i) / 10.0f * 6.2831853f;
    l.triggers.emplace_back(std::cos(t) * 11.0f, 0.8f, std::sin(t) * 11.0f + 11.0f);
  }
  // A circle of about 7 m radius through the stars, well clear of the ring.
  l.car_steer = 0.35f;
  return l;
}

// The mission city itself: its static triangle mesh and boxes, its traffic and walkers on their
// own loops from where they stand, and the player driving up the middle of a street that runs
// from the ring road across the whole town.
Layout real_city_layout() {
  Layout l;
  l.car = baseline_car();
  Log log;
  log.set_quiet(true);
  Prefs prefs = Prefs::in_memory(log);
  Engine e{log, prefs};
  build_city(e);
  build_world_traffic(e);
  build_world_people(e);
  // A loop starting where its mover stands now, so the movers begin spread out as in the city.
  auto from_here = [](const GameObject& g, const WaypointFollower& wf) {
    std::vector<glm::vec3> loop{g.position()};
    const std::size_t n = wf.points.size();
    for (std::size_t k = 0; k < n; ++k) loop.push_back(wf.points[(static_cast<std::size_t>(wf.current) + k) % n]);
    return loop;
  };
  e.for_each_object([&](GameObject& g) {
    const glm::mat4 m = g.world_matrix();
    for (const auto& c : g.components()) {
      if (const auto* mesh = dynamic_cast<const MeshCollider*>(c.get()); mesh && mesh->mesh && !mesh->is_trigger) {
        const auto first = static_cast<std::uint32_t>(l.ground_vertices.size());
        for (const glm::vec3& v : mesh->mesh->vertices) l.ground_vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
        for (std::uint32_t i : mesh->mesh->indices) l.ground_indices.push_back(first + i);
      } else if (const auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && !box->is_trigger && !g.get<Rigidbody>()) {
        l.statics.push_back({glm::vec3(m * glm::vec4(box->center, 1.0f)), box->size * g.lossy_scale()});
      }
    }
    const auto* wf = g.get<WaypointFollower>();
    if (!wf || wf->points.size() < 2) return;
    if (g.tag == "Traffic") {
      l.movers.push_back({from_here(g, *wf), wf->speed, g.need<BoxCollider>().size, false});
    } else if (g.child("Body")) {
      l.movers.push_back({from_here(g, *wf), wf->speed, {0.3f, 1.75f, 0.0f}, true});
    }
  });
  // The longest north-south street inside the ring (the ring's own sides have the least and
  // the most x), from its second node on.
  const auto& nodes = city_roads().nodes();
  float min_x = INFINITY, max_x = -INFINITY;
  for (const auto& n : nodes) min_x = std::min(min_x, n.position.x), max_x = std::max(max_x, n.position.x);
  glm::vec3 a{0.0f}, b{0.0f};
  float best = 0.0f;
  for (const auto& p : nodes)
    for (const auto& q : nodes)
      if (std::abs(p.position.x - q.position.x) < 0.5f && p.position.x > min_x + 1.0f && p.position.x < max_x - 1.0f &&
          q.position.z - p.position.z > best)
        best = q.position.z - p.position.z, a = p.position, b = q.position;
  a += glm::normalize(b - a) * 40.0f;  // past the ring's junction
  l.car_kmh = 20.0f;
  l.car_steer = 0.0f;
  l.car_start = a;
  l.car_yaw = std::atan2(b.x - a.x, b.z - a.z);
  return l;
}

// ---------------------------------------------------------------------------------------------
// Through our layer.

struct OurWorld {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  VehicleController* car = nullptr;
  GameObject* car_object = nullptr;
  float car_kmh = 20.0f;

  explicit OurWorld(const Layout& l) {
    log.set_quiet(true);
    PhysicsWorld::of(engine);
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = l.ground_vertices;
    mesh->indices = l.ground_indices;
    GameObject& ground = engine.create("Ground");
    ground.tag = "Ground";
    ground.add<MeshCollider>(mesh);
    GameObject& scenery = engine.create("Scenery");
    for (const StaticBox& b : l.statics) {
      GameObject& o = engine.create("Block", &scenery);
      o.local_position = b.center;
      o.add<BoxCollider>(b.size);
    }
    for (const glm::vec3& t : l.triggers) {
      GameObject& o = engine.create("Star");
      o.tag = "star";
      o.local_position = t;
      o.add<SphereCollider>(0.6f).is_trigger = true;
    }
    for (const Mover& m : l.movers) {
      GameObject& o = engine.create(m.person ? "Walker" : "Traffic");
      o.local_position = m.loop[0];
      if (m.person) {
        o.add<CapsuleCollider>(m.size.x, m.size.y);
      } else {
        o.add<BoxCollider>(m.size);
      }
      o.add<Rigidbody>(RigidbodyDef{.mass = m.person ? 70.0f : 1200.0f, .kinematic = true});
      WaypointFollower& wf = o.add<WaypointFollower>();
      wf.points = m.loop;
      wf.speed = m.speed;
      wf.current = 1;
      wf.turn_rate = 720.0f;
    }
    GameObject& c = build_car(engine, car_preset(0), "Player");
    c.tag = "Player";
    c.local_position = l.car_start;
    c.set_rotation(glm::angleAxis(l.car_yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    car_object = &c;
    car = c.get<VehicleController>();
    car->engine_running = true;
    car->use_device_input = false;
    car->external_input.steer = l.car_steer / glm::radians(car->tuning.max_steer_angle);
    car_kmh = l.car_kmh;
  }
  // One frame of exactly one physics step. The layer's time is the world's step (Bullet, the
  // transform exchange, contacts and events); the stage adds the scripts' fixed updates.
  struct Times {
    double layer, stage;
  };
  Times step() {
    car->external_input.throttle = car->speed_kmh < car_kmh ? 0.7f : 0.0f;
    engine.step_frame(dt);
    return {PhysicsWorld::of(engine).stats().last_step_ms, engine.profile().physics_ms};
  }
  int wheels_in_contact() const {
    const RaycastVehicle* v = car->raycast_vehicle();
    int n = 0;
    for (int i = 0; v && i < v->wheel_count(); ++i) n += v->wheel(i).in_contact ? 1 : 0;
    return n;
  }
  glm::vec3 car_position() const { return car_object->position(); }
};

// What a side's car did over the timed steps: the proof that both sides did the same work.
struct Drive {
  double wheels = 0.0;    // mean wheels in contact
  double distance = 0.0;  // metres along its path
  glm::vec3 last{0.0f};
  int steps = 0;
  void start(const glm::vec3& p) { last = p; }
  void add(int wheels_now, const glm::vec3& p) {
    wheels += (static_cast<double>(wheels_now) - wheels) / static_cast<double>(++steps);
    distance += glm::length(glm::vec2(p.x - last.x, p.z - last.z));
    last = p;
  }
};

struct Figures {
  double layer = 0.0, stage = 0.0, bare = 0.0, layer_p95 = 0.0, bare_p95 = 0.0;
  Drive ours, theirs;
};

double p95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[static_cast<std::size_t>(0.95 * static_cast<double>(v.size() - 1))];
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

Figures measure(const Layout& l) {
  OurWorld ours(l);
  BaselineWorld bare(l);
  for (int i = 0; i < 200; ++i) {
    ours.step();
    bare.step();
  }
  // Interleaved rounds, so a slow patch of the machine hits both alike.
  std::vector<double> layer, stage, base;
  Drive our_drive, bare_drive;
  our_drive.start(ours.car_position());
  bare_drive.start(bare.car_position());
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 50; ++i) {
      const OurWorld::Times t = ours.step();
      layer.push_back(t.layer);
      stage.push_back(t.stage);
      our_drive.add(ours.wheels_in_contact(), ours.car_position());
    }
    for (int i = 0; i < 50; ++i) {
      base.push_back(bare.step());
      bare_drive.add(bare.wheels_in_contact(), bare.car_position());
    }
  }
  // Medians: on a shared machine a few steps are preempted, and a mean would carry them.
  return {median(layer), median(stage), median(base), p95(layer), p95(base), our_drive, bare_drive};
}

// Why the two sides did not do the same work (then the ratio means nothing), or "".
std::string unmatched(const Figures& f, const Layout& l) {
  const double expected = l.car_kmh / 3.6 * 3000.0 * static_cast<double>(dt);
  if (f.ours.wheels < 3.9 || f.theirs.wheels < 3.9) return "a car is not on its wheels";
  if (std::abs(f.ours.wheels - f.theirs.wheels) > 0.05) return "the cars differ in wheels in contact";
  if (f.ours.distance < 0.8 * expected || f.theirs.distance < 0.8 * expected) return "a car did not drive its route";
  if (std::abs(f.ours.distance - f.theirs.distance) > 0.1 * expected) return "the cars drove different distances";
  return {};
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

}  // namespace

int run_physics_bench(std::ostream& out) {
  struct Case {
    const char* name;
    Layout layout;
    double target_ms;
  };
  const Case cases[] = {{"physics.parking_step", parking_layout(), 0.1}, {"physics.city_step", real_city_layout(), 0.75}};
  int status = 0;
  for (const Case& c : cases) {
    const Figures f = measure(c.layout);
    const double ratio = f.bare > 0.0 ? f.layer / f.bare : 0.0;
    const std::string refused = unmatched(f, c.layout);
    if (f.stage > c.target_ms || ratio > 1.3 || !refused.empty()) status = 1;
    out << "{\"bench\": \"" << c.name << "\", \"value\": " << num(f.layer) << ", \"unit\": \"ms\", \"baseline\": " << num(f.bare)
        << ", \"ratio\": " << num(ratio) << ", \"with_scripts\": " << num(f.stage) << ", \"p95\": " << num(f.layer_p95)
        << ", \"baseline_p95\": " << num(f.bare_p95) << ", \"wheels_in_contact\": " << num(f.ours.wheels)
        << ", \"baseline_wheels_in_contact\": " << num(f.theirs.wheels) << ", \"distance_m\": " << num(f.ours.distance)
        << ", \"baseline_distance_m\": " << num(f.theirs.distance) << ", \"target\": " << num(c.target_ms)
        << ", \"max_ratio\": 1.3";
    if (!refused.empty()) out << ", \"refused\": \"" << refused << "\"";
    out << "}\n";
  }
  return status;
}

}  // namespace rc
