// The mission city's set-up of each car: street limits in the garage's order, a short straight
// stop, keyboard steering that narrows with speed while the stick stays proportional, and a
// stability help that trims a spin without taking the turn away.
#include <cmath>

#include <gtest/gtest.h>

#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

struct CityCar : PhysicsFixture {
  GameObject& car;
  VehicleController& vc;
  Rigidbody& rb;
  explicit CityCar(const CarTuning& tuning) : car(make(*this, tuning)), vc(*car.get<VehicleController>()), rb(*car.get<Rigidbody>()) {
    vc.engine_running = true;
    frames(30);
  }
  static GameObject& make(PhysicsFixture& f, const CarTuning& tuning) {
    f.ground(2000.0f);
    return build_car(f.engine, tuning, "Car");
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
  float heading_deg() const {
    const glm::vec3 f = car.forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  float yaw_rate() const { return glm::dot(rb.angular_velocity(), car.up()); }
  // Degrees the rear axle moves sideways to where it points: the tail sliding.
  float slip_deg() const {
    const glm::vec3 v = rb.point_velocity(car.position() + car.rotation() * glm::vec3(0.0f, 0.0f, -0.5f * vc.tuning.wheelbase));
    const float along = glm::dot(v, car.forward());
    const float side = glm::dot(v, car.rotation() * glm::vec3(1, 0, 0));
    return std::abs(along) < 0.5f ? 0.0f : glm::degrees(std::atan2(std::abs(side), std::abs(along)));
  }
  // Up to the speed on the stick's pedal, then held there a moment.
  void reach(float kmh) {
    vc.use_device_input = false;
    for (int i = 0; i < 900 && vc.speed_kmh < kmh; ++i) {
      vc.external_input.throttle = 1.0f;
      frames(1);
    }
    for (int i = 0; i < 60; ++i) {
      hold(kmh);
      frames(1);
    }
  }
  void hold(float kmh) { vc.external_input.throttle = std::clamp((kmh - vc.speed_kmh) * 0.3f + 0.2f, 0.0f, 1.0f); }
};

TEST(CityCar, StreetLimitsKeepTheGaragesOrderAndOutrunAChase) {
  float last = 0.0f;
  for (int preset = 0; preset < car_preset_count; ++preset) {
    const CarTuning city = city_setup(car_preset(preset));
    SCOPED_TRACE(city.name);
    EXPECT_LT(city.max_speed_kmh, car_preset(preset).max_speed_kmh);
    CityCar f(city);
    f.engine.input().set(Action::accelerate, true);
    f.seconds(2.0f);
    EXPECT_LT(f.vc.speed_kmh, 55.0f) << "a held key pulls away steadily";
    f.seconds(28.0f);
    EXPECT_NEAR(f.vc.speed_kmh, city.max_speed_kmh, 3.0f);
    EXPECT_GT(f.vc.speed_kmh, 75.0f) << "well above the 65 km/h a chase is driven at";
    EXPECT_GT(f.vc.speed_kmh, last);
    last = f.vc.speed_kmh;
  }
}

// Braked by key from 50 km/h, straight or in a bend: anti-lock keeps the wheels turning, so the
// car stops short and goes where it points.
TEST(CityCar, StopsFromFiftyInAFewMetresWithoutTurningAside) {
  for (int preset = 0; preset < car_preset_count; ++preset) {
    for (const bool in_a_bend : {false, true}) {
      CityCar f(city_setup(car_preset(preset)));
      SCOPED_TRACE(f.vc.tuning.name + (in_a_bend ? " in a bend" : " straight"));
      f.reach(50.0f);
      f.vc.use_device_input = true;
      f.vc.external_input = {};
      if (in_a_bend) {
        f.engine.input().set(Action::left, true);
        f.seconds(0.5f);
      }
      const glm::vec3 from = f.car.position();
      const float heading = f.heading_deg();
      f.engine.input().set(Action::brake, true);
      float most_slip = 0.0f;
      for (int i = 0; i < 300 && f.vc.speed_kmh > 0.36f; ++i) {
        f.frames(1);
        if (f.vc.speed_kmh > 20.0f) most_slip = std::max(most_slip, f.slip_deg());
      }
      EXPECT_LT(f.vc.speed_kmh, 0.5f);
      EXPECT_LT(glm::length(f.car.position() - from), in_a_bend ? 9.0f : 8.5f);
      EXPECT_LT(most_slip, 12.0f);
      if (!in_a_bend) {
        EXPECT_LT(std::abs(f.heading_deg() - heading), 1.0f);
      }
      EXPECT_GT(f.car.up().y, 0.95f);
    }
  }
}

// The keys reach the whole limit at walking pace and a part of it at speed; the stick always
// reaches the whole limit, in proportion to how far it is pushed.
TEST(CityCar, KeysNarrowWithSpeedWhileTheStickStaysProportional) {
  struct Case {
    float kmh;
    bool key;
    float stick;
    float share;  // of the speed's steering limit reached
  };
  const Case cases[] = {
      {5.0f, true, 0.0f, 1.0f},   {60.0f, true, 0.0f, 0.4f},  {60.0f, false, 1.0f, 1.0f},
      {60.0f, false, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kmh) + (c.key ? " km/h, key" : " km/h, stick " + std::to_string(c.stick)));
    CityCar f(city_setup(car_preset(0)));
    f.reach(c.kmh);
    f.vc.use_device_input = true;
    if (c.key) f.engine.input().set(Action::right, true);
    f.engine.input().steer_axis = c.stick;
    float most = 0.0f;
    float limit = 0.0f;
    for (int i = 0; i < 90; ++i) {
      f.hold(c.kmh);
      f.frames(1);
      // Keys held into a fast turn slow the car, and the share widens as it does: read it at the
      // speed of the case.
      if (f.vc.speed_kmh < c.kmh - 3.0f) break;
      if (f.vc.steer_angle > most) {
        most = f.vc.steer_angle;
        limit = f.vc.steer_limit(f.vc.speed_kmh);
      }
    }
    EXPECT_NEAR(most / limit, c.share, 0.08f);
  }
}

// A tap of a steering key at street speed moves the car over by a lane's worth, and a shorter
// one still shows; in the parking lot the same tap stays the small nudge a bay needs.
TEST(CityCar, ATapAtStreetSpeedTurnsALanesWorthWhileTheLotStaysANudge) {
  struct Case {
    const char* what;
    bool city;
    float kmh;
    float tap_s;
    float least_deg;
    float most_deg;
  };
  const Case cases[] = {
      {"city, 0.3 s at 50 km/h", true, 50.0f, 0.3f, 4.5f, 10.0f},
      {"city, 0.1 s at 50 km/h", true, 50.0f, 0.1f, 1.2f, 5.0f},
      {"city, 0.3 s at 25 km/h", true, 25.0f, 0.3f, 6.0f, 16.0f},
      {"lot, 0.3 s at 10 km/h", false, 10.0f, 0.3f, 1.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CarTuning& road = car_preset(0);
    CityCar f(c.city ? city_setup(road) : parking_setup(road));
    f.reach(c.kmh);
    f.vc.use_device_input = true;
    const float start = f.heading_deg();
    f.engine.input().set(Action::left, true);
    const int tap_frames = static_cast<int>(std::lround(c.tap_s * 60.0f));
    for (int i = 0; i < tap_frames + 120; ++i) {
      if (i == tap_frames) f.engine.input().set(Action::left, false);
      f.hold(c.kmh);
      f.frames(1);
    }
    const float turned = std::abs(f.heading_deg() - start);
    EXPECT_GE(turned, c.least_deg);
    EXPECT_LE(turned, c.most_deg);
  }
}

// A handbrake pulled in a 60 km/h turn swings the tail out; the help holds the slide to a few
// degrees. An ordinary stick turn is the same with and without it.
TEST(CityCar, StabilityTrimsASpinButNotATurn) {
  for (int preset = 0; preset < car_preset_count; ++preset) {
    CarTuning bare = city_setup(car_preset(preset));
    bare.stability = 0.0f;
    SCOPED_TRACE(bare.name);
    auto slide = [](const CarTuning& t) {
      CityCar f(t);
      f.reach(60.0f);
      float most = 0.0f;
      for (int i = 0; i < 150; ++i) {
        f.vc.external_input.steer = -1.0f;
        f.vc.external_input.handbrake = i < 40;
        f.frames(1);
        most = std::max(most, f.slip_deg());
      }
      EXPECT_GT(f.car.up().y, 0.95f);
      return most;
    };
    EXPECT_LT(slide(city_setup(car_preset(preset))), 8.0f);
    EXPECT_GT(slide(bare), 12.0f);
  }

  auto turning = [](const CarTuning& t) {
    CityCar f(t);
    f.reach(40.0f);
    f.vc.external_input.steer = 0.25f;
    for (int i = 0; i < 120; ++i) {
      f.hold(40.0f);
      f.frames(1);
    }
    return f.yaw_rate();
  };
  const float helped = turning(city_setup(car_preset(2)));
  CarTuning bare = city_setup(car_preset(2));
  bare.stability = 0.0f;
  EXPECT_GT(helped, 0.2f);
  EXPECT_NEAR(helped, turning(bare), 0.05f * std::abs(helped));
}

// Keys held into a turn the tyres cannot carry at that speed: the help slows the car into it,
// even with the accelerator down. A stick picks its own speed and is left to it.
TEST(CityCar, KeysBeyondTheGripSlowTheCarTheStickDoesNot) {
  for (const bool key : {true, false}) {
    SCOPED_TRACE(key ? "key" : "stick");
    CityCar f(city_setup(car_preset(0)));
    f.reach(55.0f);
    f.vc.use_device_input = true;
    f.vc.external_input.throttle = 1.0f;
    if (key) {
      f.engine.input().set(Action::left, true);
    } else {
      f.engine.input().steer_axis = -0.5f;
    }
    f.seconds(2.0f);
    if (key) {
      EXPECT_LT(f.vc.speed_kmh, 50.0f);
    } else {
      EXPECT_GT(f.vc.speed_kmh, 52.0f);
    }
    EXPECT_GT(f.car.up().y, 0.95f);
  }
}

// A junction turned by key: once the key is let go the wheels centre at once, so the car faces
// about where it faced at the release instead of swinging on toward the kerb.
TEST(CityCar, AKeyTurnEndsNearWhereTheKeyIsLetGo) {
  for (const float kmh : {30.0f, 45.0f}) {
    SCOPED_TRACE(kmh);
    CityCar f(city_setup(car_preset(0)));
    f.reach(kmh);
    f.vc.use_device_input = true;
    f.engine.input().set(Action::left, true);
    for (int i = 0; i < 60; ++i) {
      f.hold(kmh);
      f.frames(1);
    }
    f.engine.input().set(Action::left, false);
    const float at_release = f.heading_deg();
    f.vc.external_input = {};
    f.seconds(1.5f);
    EXPECT_LT(std::abs(f.heading_deg() - at_release), 5.5f);
  }
}

// A player still on the brake that stopped the car is waiting at a junction: the car stays put a
// full second before the pedal backs it up. A fresh press at a standstill reverses sooner, and a
// script's brake (the autopilot's) reverses at once.
TEST(CityCar, ThePlayersBrakeWaitsAtAStandstillBeforeItReverses) {
  struct Case {
    const char* who;
    bool key;
    bool from_rolling;   // the brake went down while the car still rolled
    float still_after;   // seconds after the stop it must still stand
    float backing_by;    // seconds after the stop it must be reversing
  };
  const Case cases[] = {
      {"key held from 20 km/h", true, true, 0.8f, 1.5f},
      {"key pressed at a standstill", true, false, 0.25f, 0.9f},
      {"script", false, true, 0.0f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    CityCar f(city_setup(car_preset(0)));
    f.reach(20.0f);
    f.vc.external_input = {};
    f.vc.use_device_input = c.key;
    auto press = [&](bool down) {
      if (c.key) f.engine.input().set(Action::brake, down);
      else f.vc.external_input.brake = down ? 1.0f : 0.0f;
    };
    if (!c.from_rolling) {
      f.vc.external_input.brake = 1.0f;
      f.vc.external_input.brake_by_player = true;
    } else {
      press(true);
    }
    int moving = 0;
    while (f.vc.speed_kmh > 0.5f && moving++ < 600) f.frames(1);
    if (!c.from_rolling) {
      f.seconds(0.5f);
      f.vc.external_input = {};
      f.frames(1);
      press(true);
    }
    if (c.still_after > 0.0f) {
      f.seconds(c.still_after);
      EXPECT_GT(f.vc.speed_kmh, -0.5f) << "still stopped " << c.still_after << " s on";
    }
    f.seconds(c.backing_by - c.still_after);
    EXPECT_LT(f.vc.speed_kmh, -1.0f) << "held on, it reverses";
  }
}

}  // namespace
}  // namespace rc::testing
