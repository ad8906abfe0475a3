// The keyboard and gamepad drive a car only while its on-screen driving controls are shown, so a
// level that hides them takes the car away; a car with no controls of its own always listens.
#include <gtest/gtest.h>

#include "engine/physics/raycast_vehicle.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/drive_controls.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

TEST(DriveControlsGate, DevicesDriveOnlyWhileTheControlsAreShown) {
  struct Case {
    const char* what;
    bool with_controls;
    bool controls_shown;
    bool parent_shown;
    bool drives;
  };
  for (const Case c : {Case{"no controls", false, false, true, true}, Case{"shown", true, true, true, true},
                       Case{"hidden", true, false, true, false}, Case{"under a hidden panel", true, true, false, false}}) {
    PhysicsFixture f;
    f.ground(200.0f);
    GameObject& car = build_car(f.engine, car_preset(0), "Car");
    VehicleController& vc = *car.get<VehicleController>();
    vc.engine_running = true;
    if (c.with_controls) {
      GameObject& panel = f.engine.create("Panel");
      GameObject& controls = build_drive_controls(f.engine, vc, &panel);
      controls.set_active(c.controls_shown);
      panel.set_active(c.parent_shown);
    }
    f.frames(20);
    f.engine.input().set(Action::accelerate, true);
    f.frames(10);
    EXPECT_EQ(vc.applied_input().throttle > 0.0f, c.drives) << c.what;
  }
}

// Taken away at speed, the car stops where it is and stays there: it neither coasts on with
// nothing to brake it nor, held on the brake at a standstill, backs up. A script still drives it.
TEST(DriveControlsGate, HiddenControlsBringARollingCarToAStandAndHoldIt) {
  PhysicsFixture f;
  f.ground(2000.0f);
  GameObject& car = build_car(f.engine, city_setup(car_preset(0)), "Car");
  VehicleController& vc = *car.get<VehicleController>();
  vc.engine_running = true;
  GameObject& controls = build_drive_controls(f.engine, vc);
  f.frames(20);
  f.engine.input().set(Action::accelerate, true);
  for (int i = 0; i < 600 && vc.speed_kmh < 40.0f; ++i) f.frames(1);
  f.engine.input().set(Action::accelerate, false);
  ASSERT_GE(vc.speed_kmh, 40.0f);
  const glm::vec3 from = car.position();
  controls.set_active(false);
  f.frames(180);
  EXPECT_LT(glm::distance(car.position(), from), 15.0f) << "coasted on";
  EXPECT_NEAR(vc.speed_kmh, 0.0f, 0.5f);
  const glm::vec3 stood = car.position();
  f.frames(300);
  EXPECT_LT(glm::distance(car.position(), stood), 0.2f) << "backed up";
  vc.external_input.throttle = 1.0f;
  f.frames(60);
  EXPECT_GT(vc.speed_kmh, 5.0f) << "a script drives it still";
}

}  // namespace
}  // namespace rc::testing
