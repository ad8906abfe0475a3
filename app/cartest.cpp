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
  // Keeps going until the speed has not risen for `settle` seconds (or `limit` of track time).
  float top_speed(double settle, double limit) {
    float best = kmh();
    double last_gain = time;
    while (time - last_gain < settle && time < limit) {
      step();
      if (kmh() > best + 0.05f) {
        best = kmh();
        last_gain = time;
      }
    }
    return best;
  }
  // Ground distance to a standstill from now, the brake already on; -1 when it never stops.
  double stop_distance() {
    const glm::vec3 from = flat_position();
    if (until([&] { return std::abs(kmh()) < 0.36f; }, 20.0f) < 0.0) return -1.0;
    return glm::length(flat_position() - from);
  }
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

// How the car feels at parking pace, in the set-up the parking scene gives it; the keyboard path
// (a held key) is the one measured, since that is where a tap turned into a swerve.
struct LotResult {
  double zero_to_20 = -1.0;
  double top_speed = 0.0;
  double stop_from_20 = -1.0;
  double tap_heading = 0.0;       // total heading change for a 0.3 s tap of Left at 10 km/h
  double after_release = 0.0;     // the part of it that came after the key was let go
  double settle_time = -1.0;      // seconds from release until the heading stops turning
};

// How the car feels in the mission city, in the set-up the city gives it, by keyboard.
struct CityResult {
  double zero_to_50 = -1.0;
  double speed_at_4s = 0.0;       // km/h four seconds after the key went down
  double top_speed = 0.0;
  double stop_from_50 = -1.0;
  double stop_yaw = 0.0;          // degrees the heading wandered during the stop
  double brake_to_reverse = -1.0;  // seconds from Down at 35 km/h, held, until the car backs up
  double tap_heading = 0.0;       // total heading change for a 0.3 s tap of Left at 50 km/h
  double steady_radius = -1.0;    // tightest circle held at 50 km/h with the tyres gripping
  double steady_g = 0.0;          // its sideways pull
  double hold_slip = 0.0;         // most sideslip, degrees, with Left held 3 s from 50 km/h
  double hold_slip_80 = 0.0;      // the same from 80 km/h
  double junction_width = -1.0;   // metres sideways a 90-degree turn by key at 45 km/h took
  double junction_slip = 0.0;     // most sideslip in it, degrees
  double junction_overshoot = 0.0;  // degrees the heading swung on after the key was let go
  double lowest_up = 1.0;
};

double heading_deg(const GameObject& o) {
  const glm::vec3 f = o.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

double wrap180(double a) {
  while (a > 180.0) a -= 360.0;
  while (a < -180.0) a += 360.0;
  return a;
}

LotResult test_lot(const CarTuning& tuning) {
  LotResult r;
  {
    Track t(tuning);
    t.car->use_device_input = true;
    t.engine.input().set(Action::accelerate, true);
    r.zero_to_20 = t.until([&] { return t.kmh() >= 20.0f; }, 20.0f);
    r.top_speed = t.top_speed(2.0, 60.0);
  }
  {
    // The parking-scene limit may sit below 20 km/h: brake from the fastest the car will go.
    Track t(tuning);
    t.car->use_device_input = true;
    t.engine.input().set(Action::accelerate, true);
    t.until([&] { return t.kmh() >= 20.0f; }, 20.0f);
    t.engine.input().set(Action::accelerate, false);
    t.engine.input().set(Action::brake, true);
    r.stop_from_20 = t.stop_distance();
  }
  {
    Track t(tuning);
    t.car->use_device_input = true;
    auto hold_speed = [&](float kmh) { t.car->external_input.throttle = std::clamp((kmh - t.kmh()) * 0.25f + 0.15f, 0.0f, 1.0f); };
    for (int i = 0; i < 360; ++i) {
      hold_speed(10.0f);
      t.step();
    }
    const double start = heading_deg(*t.obj);
    t.engine.input().set(Action::left, true);
    for (int i = 0; i < 18; ++i) {
      hold_speed(10.0f);
      t.step();
    }
    t.engine.input().set(Action::left, false);
    const double at_release = heading_deg(*t.obj);
    double last = at_release;
    double still_since = 0.0;
    for (int i = 0; i < 240; ++i) {
      hold_speed(10.0f);
      t.step();
      const double now = heading_deg(*t.obj);
      const double rate = std::abs(wrap180(now - last)) * 60.0;
      last = now;
      if (rate > 1.0) {
        still_since = 0.0;
        r.settle_time = -1.0;
      } else if (r.settle_time < 0.0) {
        still_since = static_cast<double>(i) / 60.0;
        r.settle_time = still_since;
      }
    }
    r.tap_heading = std::abs(wrap180(last - start));
    r.after_release = std::abs(wrap180(last - at_release));
  }
  return r;
}

// Degrees the rear axle moves sideways to where it points: the tail sliding, which a car turning
// cleanly, however tightly, does not do.
double slip_deg(const Track& t) {
  const glm::vec3 axle = t.obj->position() + t.obj->rotation() * glm::vec3(0.0f, 0.0f, -0.5f * t.car->tuning.wheelbase);
  const glm::vec3 v = t.car->body()->point_velocity(axle);
  const double along = glm::dot(v, t.obj->forward());
  const double side = glm::dot(v, t.obj->rotation() * glm::vec3(1, 0, 0));
  return std::abs(along) < 0.5 ? 0.0 : glm::degrees(std::atan2(std::abs(side), std::abs(along)));
}

// Holds a speed with the accelerator pedal (never the brake), as a driver's foot does.
void keep_speed(Track& t, float kmh) { t.car->external_input.throttle = std::clamp((kmh - t.kmh()) * 0.3f + 0.2f, 0.0f, 1.0f); }

void reach(Track& t, float kmh) {
  for (int i = 0; i < 600 && t.kmh() < kmh - 0.5f; ++i) {
    t.car->external_input.throttle = 1.0f;
    t.step();
  }
  for (int i = 0; i < 120; ++i) {
    keep_speed(t, kmh);
    t.step();
  }
}

CityResult test_city(const CarTuning& tuning) {
  CityResult r;
  {
    Track t(tuning);
    t.car->use_device_input = true;
    t.engine.input().set(Action::accelerate, true);
    const double start = t.time;
    r.zero_to_50 = t.until([&] { return t.kmh() >= 50.0f; }, 20.0f);
    t.until([&] { return t.time - start >= 4.0; }, 20.0f);
    r.speed_at_4s = t.kmh();
    r.top_speed = t.top_speed(3.0, 90.0);
  }
  {
    Track t(tuning);
    t.car->use_device_input = true;
    t.engine.input().set(Action::accelerate, true);
    t.until([&] { return t.kmh() >= 50.0f; }, 20.0f);
    t.engine.input().set(Action::accelerate, false);
    t.engine.input().set(Action::brake, true);
    const double heading = heading_deg(*t.obj);
    r.stop_from_50 = t.stop_distance();
    r.stop_yaw = std::abs(wrap180(heading_deg(*t.obj) - heading));
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  {
    // A driver braking for a junction and staying on the pedal.
    Track t(tuning);
    t.car->use_device_input = true;
    reach(t, 35.0f);
    t.car->external_input = {};
    t.engine.input().set(Action::brake, true);
    r.brake_to_reverse = t.until([&] { return t.kmh() < -1.0f; }, 10.0f);
  }
  {
    Track t(tuning);
    t.car->use_device_input = true;
    reach(t, 50.0f);
    const double start = heading_deg(*t.obj);
    t.engine.input().set(Action::left, true);
    for (int i = 0; i < 18; ++i) {
      keep_speed(t, 50.0f);
      t.step();
    }
    t.engine.input().set(Action::left, false);
    for (int i = 0; i < 180; ++i) {
      keep_speed(t, 50.0f);
      t.step();
    }
    r.tap_heading = std::abs(wrap180(heading_deg(*t.obj) - start));
  }
  {
    // The stick turned in slowly at 50 km/h: the tightest circle before the tyres let go.
    Track t(tuning);
    reach(t, 50.0f);
    for (int i = 0; i < 600; ++i) {
      keep_speed(t, 50.0f);
      t.car->external_input.steer = static_cast<float>(i) / 600.0f;
      t.step();
      const double yaw = std::abs(glm::dot(t.car->body()->angular_velocity(), t.obj->up()));
      const double v = std::abs(t.kmh()) / 3.6;
      if (t.kmh() < 47.0f || slip_deg(t) > 3.0 || yaw < 1e-3) continue;
      if (r.steady_radius < 0.0 || v / yaw < r.steady_radius) {
        r.steady_radius = v / yaw;
        r.steady_g = v * yaw / 9.81;
      }
    }
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  for (const float kmh : {50.0f, 80.0f}) {
    Track t(tuning);
    t.car->use_device_input = true;
    reach(t, kmh);
    t.engine.input().set(Action::left, true);
    double& slip = kmh < 60.0f ? r.hold_slip : r.hold_slip_80;
    for (int i = 0; i < 180; ++i) {
      keep_speed(t, kmh);
      t.step();
      slip = std::max(slip, slip_deg(t));
    }
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  {
    // A junction taken by key at 45 km/h: Left held until the car faces the cross street.
    Track t(tuning);
    t.car->use_device_input = true;
    reach(t, 45.0f);
    const double start = heading_deg(*t.obj);
    const glm::vec3 from = t.flat_position();
    const glm::vec3 side = t.obj->rotation() * glm::vec3(1, 0, 0);
    t.engine.input().set(Action::left, true);
    const double turned = t.until(
        [&] {
          keep_speed(t, 45.0f);
          r.junction_slip = std::max(r.junction_slip, slip_deg(t));
          return std::abs(wrap180(heading_deg(*t.obj) - start)) >= 90.0;
        },
        10.0f);
    t.engine.input().set(Action::left, false);
    if (turned >= 0.0) {
      r.junction_width = std::abs(glm::dot(t.flat_position() - from, side));
      const double at_release = heading_deg(*t.obj);
      for (int i = 0; i < 120; ++i) {
        t.car->external_input.throttle = 0.0f;
        t.step();
        r.junction_slip = std::max(r.junction_slip, slip_deg(t));
        r.junction_overshoot = std::max(r.junction_overshoot, std::abs(wrap180(heading_deg(*t.obj) - at_release)));
      }
    }
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  return r;
}

Result test_car(const CarTuning& tuning) {
  Result r;
  {
    Track t(tuning);
    t.car->external_input.throttle = 1.0f;
    r.zero_to_100 = t.until([&] { return t.kmh() >= 100.0f; }, 30.0f);
    // Top speed: keep going until the speed stops rising.
    r.top_speed = t.top_speed(3.0, 90.0);
    r.lowest_up = std::min<double>(r.lowest_up, t.lowest_up);
  }
  {
    Track t(tuning);
    t.car->external_input.throttle = 1.0f;
    t.until([&] { return t.kmh() >= 50.0f; }, 20.0f);
    t.car->external_input = {};
    t.car->external_input.brake = 1.0f;
    r.stop_from_50 = t.stop_distance();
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
    const LotResult lot = test_lot(parking_setup(tuning));
    // In the lot: a limit at a brisk walk, a stop within a car's length from 20 km/h, and a tap
    // of a key that nudges the heading rather than swinging it.
    const bool lot_pass = lot.top_speed <= 30.0 && lot.stop_from_20 >= 0.0 && lot.stop_from_20 <= 3.0 &&
                          lot.tap_heading >= 0.5 && lot.tap_heading <= 8.0 && lot.settle_time >= 0.0 && lot.settle_time <= 0.4;
    const CityResult city = test_city(city_setup(tuning));
    // In the city: cruising speed in a few seconds, a stop in well under 10 m from 50 km/h that
    // stays straight, a tap that changes lanes rather than swerving, and a junction at 45 km/h
    // by key that the tyres hold and that ends where the key is let go.
    const bool city_pass = city.zero_to_50 >= 2.3 && city.zero_to_50 <= 6.0 && city.speed_at_4s <= 75.0 && city.top_speed >= 75.0 && city.top_speed <= 115.0 &&
                           city.stop_from_50 >= 0.0 && city.stop_from_50 <= 9.0 && city.stop_yaw <= 3.0 &&
                           city.tap_heading >= 1.0 && city.tap_heading <= 12.0 && city.junction_width >= 0.0 &&
                           city.junction_slip <= 8.0 && city.hold_slip_80 <= 15.0 && city.junction_overshoot <= 10.0 && city.lowest_up > 0.9;
    all = all && r.pass && lot_pass && city_pass;
    out << "{\"bench\": \"cartest." << tuning.name << "\", \"value\": " << num(r.zero_to_100)
        << ", \"unit\": \"s\", \"preset\": " << i << ", \"zero_to_100_s\": " << num(r.zero_to_100)
        << ", \"top_speed_kmh\": " << num(r.top_speed, 1) << ", \"stop_from_50_m\": " << num(r.stop_from_50)
        << ", \"turning_circle_m\": " << num(r.turning_circle, 1) << ", \"upright\": " << (r.lowest_up > 0.7 ? "true" : "false")
        << ", \"lowest_up\": " << num(r.lowest_up, 3) << ", \"lot_zero_to_20_s\": " << num(lot.zero_to_20)
        << ", \"lot_top_speed_kmh\": " << num(lot.top_speed, 1) << ", \"lot_stop_from_20_m\": " << num(lot.stop_from_20)
        << ", \"lot_tap_left_deg\": " << num(lot.tap_heading, 1) << ", \"lot_turn_after_release_deg\": " << num(lot.after_release, 1)
        << ", \"lot_settle_s\": " << num(lot.settle_time) << ", \"lot_pass\": " << (lot_pass ? "true" : "false")
        << ", \"city_zero_to_50_s\": " << num(city.zero_to_50) << ", \"city_speed_at_4s_kmh\": " << num(city.speed_at_4s, 1) << ", \"city_top_speed_kmh\": " << num(city.top_speed, 1)
        << ", \"city_stop_from_50_m\": " << num(city.stop_from_50) << ", \"city_stop_yaw_deg\": " << num(city.stop_yaw, 1)
        << ", \"city_brake_35_to_reverse_s\": " << num(city.brake_to_reverse)
        << ", \"city_tap_left_50_deg\": " << num(city.tap_heading, 1) << ", \"city_steady_turn_50_radius_m\": " << num(city.steady_radius, 1)
        << ", \"city_steady_turn_50_g\": " << num(city.steady_g) << ", \"city_hold_left_50_slip_deg\": " << num(city.hold_slip, 1)
        << ", \"city_hold_left_80_slip_deg\": " << num(city.hold_slip_80, 1)
        << ", \"city_junction_45_width_m\": " << num(city.junction_width, 1) << ", \"city_junction_45_slip_deg\": " << num(city.junction_slip, 1)
        << ", \"city_junction_45_overshoot_deg\": " << num(city.junction_overshoot, 1) << ", \"city_pass\": " << (city_pass ? "true" : "false")
        << ", \"pass\": " << (r.pass ? "true" : "false") << "}\n";
  }
  return all ? 0 : 1;
}

}  // namespace rc
