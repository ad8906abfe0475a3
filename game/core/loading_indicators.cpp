/*
 * Turns an indicator a little each frame and reports when it has reached its end angle. Of the
 * three scripts only NextLoading acts on that report, by loading a scene.
 */
#include "game/core/loading_indicators.hpp"

#include "engine/engine.hpp"

namespace rc {

namespace detail {
bool turn_indicator(Component& self, float rotateSpeed) {
  GameObject& o = self.object();
  // z is a quaternion component, the sine of half the angle: the sine of 58.2 degrees is about
  // 0.85, hence a stop near -116 degrees.
  if (100.0f * o.rotation().z > -85.0f) {
    o.rotate_local({0.0f, 0.0f, -(rotateSpeed * self.engine().time().delta())});
    return true;
  }
  return false;
}
}  // namespace detail

TypeInfo Splash::reflect() { return TypeBuilder<Splash>("Splash").field("rotateSpeed", &Splash::rotateSpeed); }
TypeInfo NextLoading::reflect() {
  return TypeBuilder<NextLoading>("NextLoading").field("rotateSpeed", &NextLoading::rotateSpeed);
}
TypeInfo NextLoading1::reflect() {
  return TypeBuilder<NextLoading1>("NextLoading1").field("rotateSpeed", &NextLoading1::rotateSpeed);
}

void NextLoading::update() {
  if (!detail::turn_indicator(*this, rotateSpeed)) engine().scenes().load("SampleScene 1");
}

}  // namespace rc
