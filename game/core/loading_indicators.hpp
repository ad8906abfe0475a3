#pragma once
// Turning loading indicators: each turns clockwise about its own z axis until it has turned
// about 116 degrees, then stops. NextLoading then opens "SampleScene 1" on its own.
#include "engine/component.hpp"

namespace rc {

namespace detail {
// One turn step; false once the indicator has reached its end angle.
bool turn_indicator(Component& self, float rotateSpeed);
}  // namespace detail

class Splash : public Script<Splash> {
 public:
  float rotateSpeed = 200.0f;
  static TypeInfo reflect();
  void update() override { detail::turn_indicator(*this, rotateSpeed); }
};

class NextLoading : public Script<NextLoading> {
 public:
  float rotateSpeed = 200.0f;
  static TypeInfo reflect();
  void update() override;
};

class NextLoading1 : public Script<NextLoading1> {
 public:
  float rotateSpeed = 200.0f;
  static TypeInfo reflect();
  void update() override { detail::turn_indicator(*this, rotateSpeed); }
};

}  // namespace rc
