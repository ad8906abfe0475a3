#include "game/parking/ParkingControls.hpp"

#include "engine/engine.hpp"
#include "engine/ui_input.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

TypeInfo ParkingControls::reflect() {
  return TypeBuilder<ParkingControls>("ParkingControls")
      .field("manager", &ParkingControls::manager)
      .field("brake_lights", &ParkingControls::brake_lights)
      .field("pause_button", &ParkingControls::pause_button)
      .field("resume_button", &ParkingControls::resume_button)
      .field("horn_button", &ParkingControls::horn_button)
      .field("cars", &ParkingControls::cars)
      .field("confirm_buttons", &ParkingControls::confirm_buttons);
}

void ParkingControls::update() {
  Engine& e = engine();
  const Input& in = e.input();
  auto pressable = [](const Ref<Button>& b) {
    Button* button = b.get_if();
    return button && button->pressable() ? button : nullptr;
  };
  // Esc reaches only a button a tap could reach: an end card over the HUD keeps the pause button
  // from it, or the pause panel would open under the card.
  if (in.pressed(Action::pause)) {
    if (Button* b = ui_reachable(e, pause_button)) {
      b->click();
    } else if (Button* r = ui_reachable(e, resume_button)) {
      r->click();
    }
  }

  // Enter, like Esc, reaches only what a tap could: a card opened over the pause panel takes it.
  if (in.pressed(Action::confirm)) {
    for (const Ref<Button>& b : confirm_buttons) {
      if (Button* button = ui_reachable(e, b)) {
        button->click();
        break;
      }
    }
  }

  const Button* horn_b = pressable(horn_button);
  const bool horn_now = in.held(Action::horn) || (horn_b && horn_b->held);
  if (horn_now != horn_) {
    horn_ = horn_now;
    if (Component* m = manager.get_if()) e.call_operation(*m, horn_now ? "horn" : "horn2");
  }

  // Whatever applies the brake (key, pedal, gamepad trigger, autopilot) lights the lamps.
  bool braking = false;
  for (Ref<VehicleController>& ref : cars) {
    VehicleController* car = ref.get_if();
    if (car && car->live() && car->engine_running && car->applied_input().brake > 0.0f) braking = true;
  }
  if (braking != braking_) {
    braking_ = braking;
    if (Component* b = brake_lights.get_if()) e.call_operation(*b, braking ? "bbreak" : "bbreak_off");
  }
}

}  // namespace rc
