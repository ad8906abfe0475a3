/*
 * Turns the on-screen widgets into one DriveInput per update and hands it to the car, and builds
 * the canvas that holds them. The builder wires the references, on_start picks the steering style
 * from the preferences, update overwrites the car's external input, and on_disable clears it. The
 * wheel angle, the last grab angle and the previous pedal state carry over between updates, so a
 * drag is summed from small differences and a held pedal clicks the start button at most once.
 */
#include "packages/vehicle/drive_controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui_build.hpp"
#include "engine/ui_input.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {
// A missing button counts as not held, so a layout may leave widgets out. One that stops being
// pressable during a press is released as well.
bool held(const Ref<Button>& b) {
  const Button* button = b.get_if();
  return button && button->held && button->pressable();
}
float wrap180(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}
}  // namespace

TypeInfo DriveControls::reflect() {
  return TypeBuilder<DriveControls>("DriveControls")
      .field("style", &DriveControls::style)
      .field("wheel_angle", &DriveControls::wheel_angle)
      .field("vehicle", &DriveControls::vehicle)
      .field("start_button", &DriveControls::start_button);
}

SteeringStyle DriveControls::style_from_setting(int control) {
  return control == 1 ? SteeringStyle::wheel : SteeringStyle::arrows;
}

void DriveControls::apply_style(SteeringStyle s) {
  style = s;
  if (GameObject* w = wheel_group.get_if()) w->set_active(s == SteeringStyle::wheel);
  if (GameObject* a = arrow_group.get_if()) a->set_active(s == SteeringStyle::arrows);
}

void DriveControls::on_start() { apply_style(style_from_setting(engine().prefs().get_int("control"))); }

// The car keeps the last input written to it, so without this reset a pedal held at the moment of
// disabling would stay pressed.
void DriveControls::on_disable() {
  dragging_ = false;
  pedal_was_ = false;
  wheel_angle = 0.0f;
  if (VehicleController* v = vehicle.get_if()) {
    v->external_input = {};
    v->controls_covered = false;
  }
}

void DriveControls::update() {
  VehicleController* v = vehicle.get_if();
  if (!v) return;
  DriveInput in;
  if (style == SteeringStyle::arrows) {
    in.steer = (held(right_button) ? 1.0f : 0.0f) - (held(left_button) ? 1.0f : 0.0f);
    in.steer_keys = true;
  } else {
    Image* wheel = steering_wheel.get_if();
    // Both conditions are needed: a pointer held on another widget must not turn the wheel.
    // Without a wheel image the angle simply runs back to centre.
    const bool grabbed = wheel && engine().input().pointer_held && engine().ui_pointer.pressed == static_cast<Widget*>(wheel);
    if (grabbed) {
      const glm::vec2 c = wheel->rect(engine().canvas_width).center();
      const glm::vec2 d = engine().input().pointer_position - c;
      // Canvas y points down: 0 degrees is straight up, clockwise (to the right) positive.
      const float angle = glm::dot(d, d) > 1.0f ? glm::degrees(std::atan2(d.x, -d.y)) : grab_angle_;
      // The first update of a drag just records where the wheel was grabbed, so the difference
      // below is zero and the wheel does not jump to the pointer.
      if (!dragging_) {
        dragging_ = true;
        grab_angle_ = angle;
      }
      // Adding wrapped differences lets the wheel go past half a turn. Crossing the bottom from
      // 179 to -179 degrees is a raw change of -358, which wrap180 makes +2.
      wheel_angle = std::clamp(wheel_angle + wrap180(angle - grab_angle_), -max_wheel_angle, max_wheel_angle);
      grab_angle_ = angle;
    } else {
      dragging_ = false;
      // Unscaled time keeps the wheel returning when game time is slowed. The min and max stop it
      // at zero; at the default rate, full lock takes 270 / 540 = 0.5 s.
      const float step = wheel_return_rate * engine().time().unscaled_delta();
      wheel_angle = wheel_angle > 0.0f ? std::max(0.0f, wheel_angle - step) : std::min(0.0f, wheel_angle + step);
    }
    in.steer = max_wheel_angle > 0.0f ? wheel_angle / max_wheel_angle : 0.0f;
    if (wheel) wheel->object().set_local_euler({0.0f, 0.0f, -wheel_angle});  // right is clockwise: negative z
  }
  in.throttle = held(accelerate_pedal) ? 1.0f : 0.0f;
  in.brake = held(brake_pedal) ? 1.0f : 0.0f;
  in.brake_by_player = in.brake > 0.0f;
  in.handbrake = held(handbrake_button);
  v->external_input = in;
  // A panel over the pedals (a level's end card) takes keys and pads from the car, as it takes taps.
  const Button* go = accelerate_pedal.get_if();
  // The test asks which widget is hit at the centre of the accelerator: anything but the pedal
  // itself means it is covered. A hidden or missing pedal does not count as covered.
  v->controls_covered = go && go->visible() && ui_hit_test(engine(), go->rect(engine().canvas_width).center()) != go;

  bool pedal = in.throttle > 0.0f || in.brake > 0.0f;
  if (v->use_device_input && !v->controls_covered) {
    const Input& dev = engine().input();
    pedal = pedal || dev.held(Action::accelerate) || dev.held(Action::brake) || dev.throttle_axis > 0.3f || dev.brake_axis > 0.3f;
  }
  // Reacts to the change from released to pressed, so pedal_was_ must be updated after this test.
  // Going through click() rather than starting the car directly runs whatever is bound to the
  // button.
  if (pedal && !pedal_was_ && !v->engine_running && !v->starting()) {
    if (Button* start = start_button.get_if(); start && start->pressable()) start->click();
  }
  pedal_was_ = pedal;
}

// The car and the controls refer to each other, so both links are set here. The vehicle must be
// the one meant to receive the input, since the start button is bound to it too.
GameObject& build_drive_controls(Engine& engine, VehicleController& vehicle, GameObject* parent, const std::string& name) {
  GameObject& canvas = add_canvas(engine, name, 5, parent);
  DriveControls& controls = canvas.add<DriveControls>();
  controls.vehicle = Ref<VehicleController>(&vehicle);
  vehicle.driving_controls = Ref<GameObject>(&canvas);

  const glm::vec4 grey{0.15f, 0.17f, 0.2f, 0.7f};

  GameObject& arrows = engine.create("Arrows", &canvas);
  controls.arrow_group = Ref<GameObject>(&arrows);
  controls.left_button = Ref<Button>(&add_button(arrows, "Left", {"<", RectLayout::anchored({0.0f, 1.0f}, {40.0f, -40.0f}, {130.0f, 130.0f}), grey}));
  controls.right_button = Ref<Button>(&add_button(arrows, "Right", {">", RectLayout::anchored({0.0f, 1.0f}, {200.0f, -40.0f}, {130.0f, 130.0f}), grey}));

  GameObject& wheel_group = engine.create("Wheel", &canvas);
  controls.wheel_group = Ref<GameObject>(&wheel_group);
  // The same place as a corner-anchored box, pivoted on its centre: it turns about its hub.
  RectLayout wheel_layout = RectLayout::anchored({0.0f, 1.0f}, {155.0f, -145.0f}, {230.0f, 230.0f});
  wheel_layout.pivot = {0.5f, 0.5f};
  Image& wheel = add_image(wheel_group, "SteeringWheel",
                           {.layout = wheel_layout, .sprite = "steering_wheel", .raycast_target = true});
  controls.steering_wheel = Ref<Image>(&wheel);

  controls.accelerate_pedal = Ref<Button>(&add_button(canvas, "Accelerate", {"GO", RectLayout::anchored({1.0f, 1.0f}, {-40.0f, -40.0f}, {110.0f, 170.0f}), {0.2f, 0.7f, 0.3f, 0.8f}}));
  controls.brake_pedal = Ref<Button>(&add_button(canvas, "Brake", {"BRAKE", RectLayout::anchored({1.0f, 1.0f}, {-170.0f, -40.0f}, {110.0f, 130.0f}), {0.8f, 0.25f, 0.2f, 0.8f}}));
  // Above the brake: at 4:3 the bottom row has no room for it beside the speed dial.
  controls.handbrake_button = Ref<Button>(&add_button(canvas, "Handbrake", {"HB", RectLayout::anchored({1.0f, 1.0f}, {-170.0f, -180.0f}, {110.0f, 70.0f}), grey}));
  Button& start = add_button(canvas, "StartButton", {"START", RectLayout::anchored({0.5f, 1.0f}, {0.0f, -112.0f}, {220.0f, 90.0f}), {0.95f, 0.6f, 0.1f, 0.9f}});
  bind(start, vehicle, "StartEngine");
  controls.start_button = Ref<Button>(&start);

  // Until the scene starts it shows the arrows; the setting decides in on_start.
  wheel_group.set_active(false);
  return canvas;
}

}  // namespace rc
