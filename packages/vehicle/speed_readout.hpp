#pragma once
// The driver's dial on the HUD: the speed in km/h and which way the car is driving, D or R.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class VehicleController;

class SpeedReadout : public Script<SpeedReadout> {
 public:
  Ref<VehicleController> vehicle;
  Ref<Text> speed_text;  // whole km/h, no sign
  Ref<Text> gear_text;   // "D" or "R"; dim while the engine is off

  glm::vec4 drive_color{0.35f, 0.95f, 0.45f, 1.0f};
  glm::vec4 reverse_color{1.0f, 0.66f, 0.15f, 1.0f};
  glm::vec4 off_color{0.55f, 0.58f, 0.66f, 1.0f};

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    vehicle.remap(map);
    speed_text.remap(map);
    gear_text.remap(map);
  }
  void update() override;
};

// A small panel under `parent` at `layout`: the gear letter in a box, the speed and "km/h".
SpeedReadout& build_speed_readout(GameObject& parent, VehicleController& vehicle, RectLayout layout);

}  // namespace rc
