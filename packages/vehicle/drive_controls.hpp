#pragma once
// The on-screen driving controls: a steering wheel or two arrow buttons (the style from Prefs
// "control": 1 wheel, 2 arrows, anything else arrows), accelerator and brake pedals and a
// handbrake. Each frame it turns the held widgets into the car's external input. While the engine
// is off, the first press of a pedal (on screen, key or gamepad) presses the start button, so
// whatever the button's binding does on a start still happens.
#include <string>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class VehicleController;

enum class SteeringStyle { wheel = 1, arrows = 2 };

class DriveControls : public Script<DriveControls> {
 public:
  Ref<VehicleController> vehicle;
  Ref<GameObject> wheel_group;   // shown for the wheel style
  Ref<GameObject> arrow_group;   // shown for the arrow style
  Ref<Image> steering_wheel;     // dragged round; its rotation is `wheel_angle`
  Ref<Button> left_button, right_button;
  Ref<Button> accelerate_pedal, brake_pedal, handbrake_button;
  Ref<Button> start_button;      // bound to the car's StartEngine

  float max_wheel_angle = 270.0f;  // degrees of wheel for full lock
  float wheel_return_rate = 540.0f;  // degrees per second back to centre when let go

  // Read-outs.
  SteeringStyle style = SteeringStyle::arrows;
  float wheel_angle = 0.0f;  // degrees, right positive

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    vehicle.remap(map);
    wheel_group.remap(map);
    arrow_group.remap(map);
    steering_wheel.remap(map);
    for (Ref<Button>* b : {&left_button, &right_button, &accelerate_pedal, &brake_pedal, &handbrake_button, &start_button}) b->remap(map);
  }
  static SteeringStyle style_from_setting(int control);
  void apply_style(SteeringStyle s);

  void on_start() override;
  void update() override;
  void on_disable() override;

 private:
  bool dragging_ = false;
  float grab_angle_ = 0.0f;
  float grab_wheel_ = 0.0f;
  bool pedal_was_ = false;
};

// Builds the driving-controls canvas for a car: arrows and wheel, pedals, handbrake and a start
// button named "StartButton" bound to StartEngine. Returns the canvas object.
GameObject& build_drive_controls(Engine& engine, VehicleController& vehicle, GameObject* parent = nullptr,
                                 const std::string& name = "DriveCanvas");

}  // namespace rc
