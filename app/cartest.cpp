#include "app/cartest.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/car_tuning.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

constexpr float frame = 1.0f / 60.0f;

// One car alone on a flat, endless test pad.
struct Track {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  VehicleController* car = nullptr;
  GameObject* obj = nullptr;
  float lowest_up = 1.0f;
  double time = 0.0;

  explicit Track(const CarTuning& tuning) {
    log.set_quiet(true);
    PhysicsWorld::of(engine);
    GameObject& ground = engine.create("Track");
    ground.tag = "Ground";
    ground.local_position = {0.0f, -0.5f, 0.0f};
    ground.add<BoxCollider>(glm::vec3(6000.0f, 1.0f, 6000.0f));
    obj = &build_car(engine, tuning, "Car");
    car = obj->get<VehicleController>();
    car->engine_running = true;
    car->use_device_input = false;
    run(1.0f);  // settle on the springs
  }
  void step() {
    engine.step_frame(frame);
    time += frame;
    lowest_up = std::min(lowest_up, obj->up().y);
  }
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) step();
  }
  // Steps until done() holds or the time runs out; returns the seconds taken, or -1.
  double until(const std::function<bool()>& done, float limit) {
    const double start = time;
    while (time - start < limit) {
      step();
      if (done()) return time - start;
    }
    return -1.0;
  }
  float kmh() const { return car->speed_kmh; }
  glm::vec3 flat_position() const {
    glm::vec3 p = obj->position();
    p.y = 0.0f;
    return p;
  }
};

struct Result {
  double zero_to_100 = -1.0;
  double top_speed = 0.0;
  double stop_from_50 = -1.0;
  double turning_circle = -1.0;
  double lowest_up = 1.0;
  bool pass = false;
};

Result test_car(const CarTuning& tuning) {
  Result r;
  {
    Track t(tuning);
    t.car->external_input.throttle = 1.0f;
    r.zero_to_100 = t.until([&] { return t.kmh() >= 100.0f; }, 30.0f);
    // Top speed: keep going until the speed stops rising.
    float best = t.kmh();
    double last_gain = t.time;
    while (t.time - last_gain < 3.0 && t.time < 90.0) {
      t.step();
      if (t.kmh() > best + 0.05f) {
        best = t.kmh();
        last_gain = t.time;
      }
    }
    r.top_speed = best;
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  {
    Track t(tuning);
    t.car->external_input.throttle = 1.0f;
    t.until([&] { return t.kmh() >= 50.0f; }, 20.0f);
    t.car->external_input = {};
    t.car->external_input.brake = 1.0f;
    const glm::vec3 from = t.flat_position();
    if (t.until([&] { return std::abs(t.kmh()) < 0.36f; }, 20.0f) >= 0.0) r.stop_from_50 = glm::length(t.flat_position() - from);
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  {
    // Full lock at walking pace: the diameter of the circle the body traces.
    Track t(tuning);
    t.car->external_input.steer = 1.0f;
    auto hold_speed = [&](float kmh) { t.car->external_input.throttle = t.kmh() < kmh ? 0.6f : 0.0f; };
    for (int i = 0; i < 240; ++i) {
      hold_speed(12.0f);
      t.step();
    }
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 900; ++i) {
      hold_speed(12.0f);
      t.step();
      lo = glm::min(lo, t.flat_position());
      hi = glm::max(hi, t.flat_position());
    }
    r.turning_circle = 0.5 * ((hi.x - lo.x) + (hi.z - lo.z)) + tuning.width;
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  {
    // Ordinary turns at speed: a swerve each way at 70 km/h must leave the car on its wheels.
    Track t(tuning);
    t.car->external_input.throttle = 1.0f;
    t.until([&] { return t.kmh() >= 70.0f; }, 20.0f);
    t.car->external_input.throttle = 0.5f;
    for (float steer : {1.0f, -1.0f, 1.0f, 0.0f}) {
      t.car->external_input.steer = steer;
      t.run(2.0f);
    }
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  r.pass = r.zero_to_100 >= 5.0 && r.zero_to_100 <= 9.0 && r.top_speed >= 130.0 && r.top_speed <= 180.0 &&
           r.stop_from_50 >= 0.0 && r.stop_from_50 <= 15.0 && r.lowest_up > 0.7;
  return r;
}

std::string num(double v, int digits = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace

int run_cartest(std::ostream& out) {
  bool all = true;
  for (int i = 0; i < car_preset_count; ++i) {
    const CarTuning& tuning = car_preset(i);
    const Result r = test_car(tuning);
    all = all && r.pass;
    out << "{\"bench\": \"cartest." << tuning.name << "\", \"value\": " << num(r.zero_to_100)
        << ", \"unit\": \"s\", \"preset\": " << i << ", \"zero_to_100_s\": " << num(r.zero_to_100)
        << ", \"top_speed_kmh\": " << num(r.top_speed, 1) << ", \"stop_from_50_m\": " << num(r.stop_from_50)
        << ", \"turning_circle_m\": " << num(r.turning_circle, 1) << ", \"upright\": " << (r.lowest_up > 0.7 ? "true" : "false")
        << ", \"lowest_up\": " << num(r.lowest_up, 3) << ", \"pass\": " << (r.pass ? "true" : "false") << "}\n";
  }
  return all ? 0 : 1;
}

}  // namespace rc
