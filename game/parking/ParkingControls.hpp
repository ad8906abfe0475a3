#pragma once
// The level's controls that are held rather than tapped, and the keys and gamepad buttons for
// the on-screen ones: Esc/Start pause and resume, the horn while held, the brake lights while the
// brake is applied. (The first pedal press starting the engine is the driving controls' own.)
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

  static TypeInfo reflect();
  void update() override;

 private:
  bool horn_ = false;
  bool braking_ = false;
};

}  // namespace rc
