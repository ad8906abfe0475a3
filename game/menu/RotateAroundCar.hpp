#pragma once
// Circles its object slowly (7 degrees a second) about the vertical axis through a target,
// turning with it, so an object that faces the target keeps facing it.
#include "engine/component.hpp"

namespace rc {

class RotateAroundCar : public Script<RotateAroundCar> {
 public:
  Ref<GameObject> target;
  float distance = 10.0f;

  static TypeInfo reflect();
  void on_start() override;
  void late_update() override;
};

}  // namespace rc
