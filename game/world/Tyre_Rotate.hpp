#pragma once
// Spins a traffic car's wheel by a fixed step each frame while the car drives.
#include "engine/component.hpp"

namespace rc {

class Tyre_Rotate : public Script<Tyre_Rotate> {
 public:
  static constexpr float step_degrees = -25.0f;  // per frame, about the wheel's own x axis

  static TypeInfo reflect() { return TypeBuilder<Tyre_Rotate>("Tyre_Rotate"); }
  void update() override;
};

}  // namespace rc
