#pragma once
// The level's controls that are held rather than tapped, and the keys and gamepad buttons for
// the on-screen ones: Esc/Start pause and resume, the horn while held, the brake lights while the
// brake is applied, Enter the go-on button of the panel on screen. (The first pedal press starting the engine is the driving controls' own.)
#include <vector>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class VehicleController;

class ParkingControls : public Script<ParkingControls> {
 public:
  Ref<Component> manager;      // Gamemanager: horn / horn2
  Ref<Component> brake_lights; // breaklights: bbreak / bbreak_off
  Ref<Button> pause_button;
  Ref<Button> resume_button;
  Ref<Button> horn_button;
  std::vector<Ref<VehicleController>> cars;
  // Enter (a gamepad's X) presses the first of these a tap could reach: each panel's own
  // go-on button (the pause panel's RESUME, never HOME), so a keyboard alone gets through a level.
  std::vector<Ref<Button>> confirm_buttons;

  static TypeInfo reflect();
  void update() override;

 private:
  bool horn_ = false;
  bool braking_ = false;
};

}  // namespace rc
