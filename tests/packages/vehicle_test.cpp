// The player car on flat ground: it accelerates, steers the right way, brakes, stays upright,
// freezes dead and comes back; the engine-start sequence and its hook; the controls model.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/raycast_vehicle.hpp"
#include "engine/ui.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/drive_controls.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

struct CarFixture : PhysicsFixture {
  GameObject& car;
  VehicleController& vc;
  Rigidbody& rb;
  explicit CarFixture(int preset = 0) : CarFixture(car_preset(preset)) {}
  explicit CarFixture(const CarTuning& tuning)
      : car(make(*this, tuning)), vc(*car.get<VehicleController>()), rb(*car.get<Rigidbody>()) {
    vc.engine_running = true;
    frames(30);  // settle on the springs
  }
  static GameObject& make(PhysicsFixture& f, const CarTuning& tuning) {
    f.ground(400.0f);
    GameObject& c = build_car(f.engine, tuning, "Car");
    c.tag = "Player";
    return c;
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
  float heading_deg() const {
    const glm::vec3 f = car.forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST(Vehicle, RestsLevelOnItsWheelsWithTheOriginOnTheGround) {
  CarFixture f;
  EXPECT_NEAR(f.car.position().y, 0.0f, 0.05f);
  EXPECT_GT(f.car.up().y, 0.999f);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.vc.raycast_vehicle()->wheel(i).in_contact) << i;
  EXPECT_NEAR(f.vc.speed_kmh, 0.0f, 0.5f);
}

TEST(Vehicle, AcceleratesForwardOnTheKeyboardAndStaysInItsLane) {
  CarFixture f;
  f.engine.input().set(Action::accelerate, true);
  f.seconds(3.0f);
  EXPECT_GT(f.vc.speed_kmh, 35.0f);
  EXPECT_GT(f.car.position().z, 12.0f);
  EXPECT_NEAR(f.car.position().x, 0.0f, 0.3f);
  EXPECT_GT(f.car.up().y, 0.98f);
  EXPECT_GE(f.vc.gear, 1);
  EXPECT_GT(f.vc.rpm, 900.0f);
}

TEST(Vehicle, SteersRightAndLeftAndTheLimitNarrowsWithSpeed) {
  for (float steer : {1.0f, -1.0f}) {
    CarFixture f;
    f.vc.use_device_input = false;
    f.vc.external_input.throttle = 1.0f;
    f.seconds(2.0f);
    f.vc.external_input.steer = steer;
    f.seconds(1.5f);
    // Right is +X in this engine: steering right turns the heading toward +X.
    EXPECT_GT(f.heading_deg() * steer, 20.0f) << steer;
    EXPECT_GT(f.car.position().x * steer, 0.5f) << steer;
    EXPECT_GT(f.car.up().y, 0.95f);
  }
  VehicleController vc(car_preset(0));
  EXPECT_FLOAT_EQ(vc.steer_limit(0.0f), vc.tuning.max_steer_angle);
  EXPECT_FLOAT_EQ(vc.steer_limit(vc.tuning.high_speed_steer_speed), vc.tuning.high_speed_steer_angle);
  EXPECT_FLOAT_EQ(vc.steer_limit(500.0f), vc.tuning.high_speed_steer_angle);
  EXPECT_GT(vc.steer_limit(40.0f), vc.steer_limit(80.0f));
  vc.tuning.high_speed_steer_angle -= 20.0f;  // the tuning panel applies no limit, nor do we
  EXPECT_LT(vc.steer_limit(500.0f), 0.0f);
}

TEST(Vehicle, BrakesFromFiftyWithinFifteenMetresThenReverses) {
  CarFixture f;
  f.vc.use_device_input = false;
  f.vc.external_input.throttle = 1.0f;
  for (int i = 0; i < 600 && f.vc.speed_kmh < 50.0f; ++i) f.frames(1);
  ASSERT_GE(f.vc.speed_kmh, 50.0f);
  const float z0 = f.car.position().z;
  f.vc.external_input = {};
  f.vc.external_input.brake = 1.0f;
  int n = 0;
  while (f.vc.speed_kmh > 0.5f && n++ < 600) f.frames(1);
  EXPECT_LT(f.car.position().z - z0, 15.0f);
  EXPECT_TRUE(f.vc.braking || f.vc.speed_kmh <= 0.5f);
  // Holding the brake once stopped backs the car up.
  f.seconds(2.0f);
  EXPECT_LT(f.vc.speed_kmh, -3.0f);
  EXPECT_TRUE(f.vc.reversing);
  EXPECT_EQ(f.vc.gear, 0);
}

// Keys are on or off; what reaches the wheels is built up with hold time and eased back on
// release, so a tap nudges the car and only a long press is a full lock. Analog input is not
// delayed.
TEST(Vehicle, KeysBuildTheSteerWithHoldTimeAndEaseItBack) {
  CarFixture f;
  Input& in = f.engine.input();
  in.set(Action::left, true);
  f.seconds(0.1f);
  const float early = f.vc.applied_input().steer;
  EXPECT_LT(early, 0.0f);
  EXPECT_GT(early, -0.25f);
  f.seconds(0.2f);
  EXPECT_LT(f.vc.applied_input().steer, -0.3f);
  EXPECT_GT(f.vc.applied_input().steer, -0.6f);
  f.seconds(0.6f);
  EXPECT_FLOAT_EQ(f.vc.applied_input().steer, -1.0f);
  EXPECT_TRUE(f.vc.applied_input().steer_keys);
  // Let go: it eases back over a few frames instead of snapping, and is straight soon after.
  in.set(Action::left, false);
  f.frames(2);
  EXPECT_LT(f.vc.applied_input().steer, -0.6f);
  f.seconds(0.25f);
  EXPECT_FLOAT_EQ(f.vc.applied_input().steer, 0.0f);
  // The other way at once unwinds first, faster than it builds.
  in.set(Action::left, true);
  f.seconds(1.0f);
  in.set(Action::left, false);
  in.set(Action::right, true);
  f.seconds(0.2f);
  EXPECT_GT(f.vc.applied_input().steer, 0.0f);
  in.set(Action::right, false);
  // A gamepad stick is already proportional: it goes straight through.
  in.steer_axis = 0.5f;
  f.frames(2);
  EXPECT_FLOAT_EQ(f.vc.applied_input().steer, 0.5f);
  EXPECT_FALSE(f.vc.applied_input().steer_keys);
}

// The parking lot's set-up of each car: a gentle pedal, a walking-pace limit, a short stop, and
// the same car on the open road is left as it was.
TEST(Vehicle, ParkingSetupIsGentleLimitedAndStopsShort) {
  for (int preset = 0; preset < car_preset_count; ++preset) {
    SCOPED_TRACE(car_preset(preset).name);
    const CarTuning lot = parking_setup(car_preset(preset));
    EXPECT_EQ(lot.name, car_preset(preset).name);
    EXPECT_EQ(lot.max_steer_angle, car_preset(preset).max_steer_angle);
    CarFixture f(lot);
    f.engine.input().set(Action::accelerate, true);
    f.seconds(1.0f);
    EXPECT_LT(f.vc.speed_kmh, 12.0f);
    f.seconds(6.0f);
    EXPECT_GT(f.vc.speed_kmh, lot.max_speed_kmh - 3.0f);
    EXPECT_LT(f.vc.speed_kmh, lot.max_speed_kmh + 0.5f);
    f.engine.input().set(Action::accelerate, false);
    f.engine.input().set(Action::brake, true);
    const float z0 = f.car.position().z;
    for (int i = 0; i < 180 && f.vc.speed_kmh > 0.36f; ++i) f.frames(1);
    EXPECT_LT(f.car.position().z - z0, 2.0f);
    // Held on, the brake keeps the car where it stopped for a moment, then backs it up, slower
    // than it goes forward.
    f.seconds(0.25f);
    EXPECT_NEAR(f.vc.speed_kmh, 0.0f, 0.5f);
    EXPECT_FALSE(f.vc.reversing);
    f.seconds(4.0f);
    EXPECT_TRUE(f.vc.reversing);
    EXPECT_LT(f.vc.speed_kmh, -lot.reverse_speed_kmh + 2.0f);
    EXPECT_GT(f.vc.speed_kmh, -lot.reverse_speed_kmh - 0.5f);
  }
}

TEST(Vehicle, WithoutARunningEngineThePedalDoesNothing) {
  CarFixture f;
  f.vc.engine_running = false;
  f.engine.input().set(Action::accelerate, true);
  f.seconds(2.0f);
  EXPECT_NEAR(f.vc.speed_kmh, 0.0f, 0.5f);
  EXPECT_NEAR(f.car.position().z, 0.0f, 0.05f);
}

TEST(Vehicle, FrozenCarStopsDeadAndDrivesOnWhenReleased) {
  CarFixture f;
  f.vc.use_device_input = false;
  f.vc.external_input.throttle = 1.0f;
  f.seconds(3.0f);
  ASSERT_GT(f.vc.speed_kmh, 30.0f);
  f.rb.set_kinematic(true);
  const glm::vec3 at = f.car.position();
  f.seconds(2.0f);
  EXPECT_LT(glm::length(f.car.position() - at), 1e-3f);
  EXPECT_EQ(f.vc.speed_kmh, 0.0f);
  f.rb.set_kinematic(false);
  f.seconds(2.0f);
  EXPECT_GT(f.car.position().z, at.z + 3.0f);
  EXPECT_GT(f.car.up().y, 0.98f);
}

TEST(Vehicle, StaysUprightThroughHardTurnsAtSpeed) {
  for (int preset = 0; preset < car_preset_count; ++preset) {
    CarFixture f(preset);
    f.vc.use_device_input = false;
    f.vc.external_input.throttle = 1.0f;
    f.seconds(5.0f);
    float lowest = 1.0f;
    for (float steer : {1.0f, -1.0f, 1.0f, -1.0f}) {
      f.vc.external_input.steer = steer;
      for (int i = 0; i < 90; ++i) {
        f.frames(1);
        lowest = std::min(lowest, f.car.up().y);
      }
    }
    EXPECT_GT(lowest, 0.9f) << car_preset(preset).name;
  }
}

TEST(Vehicle, PresetsDifferAsTheGarageRatesThem) {
  const CarTuning &a = car_preset(0), &b = car_preset(1), &c = car_preset(2);
  EXPECT_LT(a.rating_speed, b.rating_speed);
  EXPECT_LT(b.rating_speed, c.rating_speed);
  EXPECT_LT(a.max_speed_kmh, b.max_speed_kmh);
  EXPECT_LT(b.max_speed_kmh, c.max_speed_kmh);
  EXPECT_LT(a.brake_force / a.mass, b.brake_force / b.mass);
  EXPECT_LT(b.brake_force / b.mass, c.brake_force / c.mass);
  EXPECT_GT(b.max_steer_angle, a.max_steer_angle);  // the best-rated for control steers tightest
  EXPECT_GT(b.max_steer_angle, c.max_steer_angle);
  EXPECT_EQ(&car_preset(7), &c);
  EXPECT_EQ(&car_preset(-1), &a);
}

TEST(EngineStart, HookRunsAtOnceThenTheEngineRunsOneSecondLater) {
  CarFixture f;
  f.vc.engine_running = false;
  int car_hook = 0, running_hook = 0;
  f.vc.on_engine_start = [&](VehicleController&) { ++car_hook; };
  f.vc.on_engine_running = [&](VehicleController&) { ++running_hook; };
  EXPECT_TRUE(f.engine.call_operation(f.vc, "StartEngine"));
  EXPECT_EQ(car_hook, 1);
  EXPECT_TRUE(f.vc.starting());
  f.vc.StartEngine();  // a second press while starting changes nothing
  EXPECT_EQ(car_hook, 1);
  f.seconds(0.9f);
  EXPECT_FALSE(f.vc.engine_running);
  f.seconds(0.2f);
  EXPECT_TRUE(f.vc.engine_running);
  EXPECT_EQ(running_hook, 1);
  EXPECT_TRUE(f.logged("engine running: Car"));
  f.vc.StartEngine();
  EXPECT_EQ(car_hook, 1);
}

TEST(EngineStart, WaitsInScaledTimeSoPauseHoldsIt) {
  CarFixture f;
  f.vc.engine_running = false;
  f.vc.StartEngine();
  f.engine.time().set_scale(0.0f);
  f.seconds(3.0f);
  EXPECT_FALSE(f.vc.engine_running);
  f.engine.time().set_scale(1.0f);
  f.seconds(1.1f);
  EXPECT_TRUE(f.vc.engine_running);
}

TEST(UpsideDown, ReportedThroughTheHookOrPutBackOnTheWheels) {
  for (bool hooked : {true, false}) {
    CarFixture f;
    int reports = 0;
    if (hooked) f.vc.on_upside_down = [&](VehicleController&) { ++reports; };
    f.rb.teleport({0.0f, 2.0f, 0.0f}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    f.seconds(3.5f);
    if (hooked) {
      EXPECT_EQ(reports, 1);
      EXPECT_LT(f.car.up().y, 0.0f);
    } else {
      EXPECT_TRUE(f.logged("car put back on its wheels: Car"));
      f.seconds(1.0f);
      EXPECT_GT(f.car.up().y, 0.99f);
      EXPECT_NEAR(f.car.position().y, 0.0f, 0.1f);
    }
  }
}

// The camera key cycles chase, high and top-down. Settled over a car that has turned, each view
// keeps the car's heading as the way ahead: top-down too, where world up is no help.
TEST(ChaseCamera, ViewsCycleAndEachKeepsTheCarsHeadingAhead) {
  CarFixture f;
  f.rb.teleport({0.0f, 0.05f, 0.0f}, glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
  GameObject& cam = f.engine.create("Cam");
  cam.add<Camera>();
  ChaseCamera& chase = cam.add<ChaseCamera>(f.car);
  const glm::vec3 ahead = f.car.forward();
  struct Case {
    int view;
    float min_height, max_height;
  };
  const Case cases[] = {{1, chase.high_height - 0.5f, chase.high_height + 0.5f},
                        {2, chase.top_height - 0.5f, chase.top_height + 0.5f},
                        {0, chase.height - 0.5f, chase.height + 0.5f}};
  f.frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    f.engine.input().set(Action::camera, true);
    f.frames(1);
    f.engine.input().set(Action::camera, false);
    EXPECT_EQ(chase.view, c.view);
    f.seconds(3.0f);
    const glm::vec3 rel = cam.position() - f.car.position();
    EXPECT_GT(rel.y, c.min_height);
    EXPECT_LT(rel.y, c.max_height);
    if (c.view == 2) {
      EXPECT_LT(cam.forward().y, -0.99f);
      EXPECT_GT(glm::dot(cam.up(), ahead), 0.99f) << "the car points up the screen";
    } else {
      EXPECT_LT(glm::dot(glm::vec3(rel.x, 0.0f, rel.z), ahead), -1.0f) << "behind the car";
      EXPECT_GT(glm::dot(cam.forward(), ahead), 0.5f);
    }
  }
}

TEST(ChaseCamera, FollowsBehindAndStaysPutWhenSwitchedOff) {
  CarFixture f;
  GameObject& cam = f.engine.create("Cam");
  cam.add<Camera>();
  ChaseCamera& chase = cam.add<ChaseCamera>(f.car);
  f.frames(1);
  EXPECT_NEAR(cam.position().z, -chase.distance, 0.01f);
  EXPECT_NEAR(cam.position().y, chase.height, 0.01f);
  f.engine.input().set(Action::accelerate, true);
  f.seconds(3.0f);
  const float gap = f.car.position().z - cam.position().z;
  EXPECT_GT(gap, chase.distance * 0.8f);
  EXPECT_LT(gap, chase.distance * 2.0f);
  EXPECT_GT(cam.forward().z, 0.9f);
  EXPECT_GT(cam.get<Camera>()->field_of_view, chase.base_fov);
  chase.set_enabled(false);
  const glm::vec3 left_at = cam.position();
  f.seconds(1.0f);
  EXPECT_EQ(cam.position(), left_at);
}

TEST(DriveControls, StyleComesFromTheSettingAndHeldWidgetsDriveTheCar) {
  for (int control : {0, 1, 2}) {
    CarFixture f;
    f.prefs.set_int("control", control);
    GameObject& canvas = build_drive_controls(f.engine, f.vc);
    DriveControls& dc = *canvas.get<DriveControls>();
    f.frames(1);
    const bool wheel = control == 1;
    EXPECT_EQ(dc.style, wheel ? SteeringStyle::wheel : SteeringStyle::arrows);
    EXPECT_EQ(dc.wheel_group->active_self(), wheel);
    EXPECT_EQ(dc.arrow_group->active_self(), !wheel);
    // A finger on the accelerator, another steering right.
    dc.accelerate_pedal->held = true;
    if (!wheel) dc.right_button->held = true;
    f.frames(3);  // read in one frame, applied at the next physics step
    EXPECT_EQ(f.vc.applied_input().throttle, 1.0f);
    // The arrows are keys: their steer builds up while held.
    if (wheel) EXPECT_EQ(f.vc.applied_input().steer, 0.0f);
    else EXPECT_GT(f.vc.applied_input().steer, 0.0f);
    f.seconds(1.0f);
    EXPECT_EQ(f.vc.applied_input().steer, wheel ? 0.0f : 1.0f);
    // Hiding the controls lets go of everything.
    canvas.set_active(false);
    f.frames(3);
    EXPECT_EQ(f.vc.applied_input().throttle, 0.0f);
    f.seconds(0.3f);
    EXPECT_EQ(f.vc.applied_input().steer, 0.0f);
  }
}

TEST(DriveControls, DraggingTheWheelRoundSteers) {
  CarFixture f;
  f.prefs.set_int("control", 1);
  GameObject& canvas = build_drive_controls(f.engine, f.vc);
  DriveControls& dc = *canvas.get<DriveControls>();
  f.frames(1);
  const glm::vec2 c = dc.steering_wheel->rect(f.engine.canvas_width).center();
  Input& in = f.engine.input();
  in.push_pointer({PointerEvent::Kind::down, c + glm::vec2(0.0f, -80.0f), 0});  // top of the wheel
  f.frames(1);
  in.push_pointer({PointerEvent::Kind::move, c + glm::vec2(80.0f, 0.0f), 0});  // a quarter turn right
  f.frames(1);
  EXPECT_NEAR(dc.wheel_angle, 90.0f, 1.0f);
  EXPECT_NEAR(f.vc.external_input.steer, 90.0f / dc.max_wheel_angle, 0.01f);
  in.push_pointer({PointerEvent::Kind::up, c + glm::vec2(80.0f, 0.0f), 0});
  f.frames(30);
  EXPECT_EQ(dc.wheel_angle, 0.0f);  // springs back when let go
}

TEST(DriveControls, StartButtonRunsTheEngineStart) {
  CarFixture f;
  f.vc.engine_running = false;
  GameObject& canvas = build_drive_controls(f.engine, f.vc);
  Button& start = *canvas.get<DriveControls>()->start_button;
  bool hidden = false;
  f.vc.on_engine_start = [&](VehicleController&) {
    start.object().set_active(false);  // as the level managers do
    hidden = true;
  };
  start.click();
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(start.object().active_self());
  f.seconds(1.1f);
  EXPECT_TRUE(f.vc.engine_running);
}

}  // namespace
}  // namespace rc::testing
