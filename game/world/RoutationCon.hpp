#pragma once
// Spins its object about its own vertical axis, `speed` degrees a second of scaled time.
#include "engine/component.hpp"

namespace rc {

class RoutationCon : public Script<RoutationCon> {
 public:
  float speed = 15.0f;

  static TypeInfo reflect() { return TypeBuilder<RoutationCon>("RoutationCon").field("speed", &RoutationCon::speed); }
  void update() override;
};

}  // namespace rc
