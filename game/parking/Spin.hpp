#pragma once
// Turns its object about the vertical axis: stars catch the light.
#include "engine/component.hpp"

namespace rc {

class Spin : public Script<Spin> {
 public:
  float degrees_per_second = 90.0f;
  static TypeInfo reflect();
  void update() override;
};

}  // namespace rc
