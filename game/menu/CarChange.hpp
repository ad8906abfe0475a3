#pragma once
// The handling tuning panel: shows and nudges the player car's steering angle at high speed and
// the speed from which it applies, and switches between two car objects. Nothing is stored.
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class VehicleController;

class CarChange : public Script<CarChange> {
 public:
  Ref<GameObject> carA;
  Ref<GameObject> carB;
  Ref<Text> txt1;
  Ref<Text> txt2;
  Ref<VehicleController> vehicle;

  static TypeInfo reflect();
  void update() override;

  void increasesteerangle();
  void decreasesteerangle();
  void increasemaxspeed();
  void decreasemaxspeed();
  void change();
};

// A float as a short decimal text: 10 for 10.0, 10.5, -0.5.
std::string decimal_text(float value);

}  // namespace rc
