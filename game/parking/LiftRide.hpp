#pragma once
// The end of a lift's ride is the control bound to the player car's "liftup".
#include "engine/component.hpp"

namespace rc {

class Animator;

class LiftRide : public Script<LiftRide> {
 public:
  Ref<Animator> animator;
  bool arrived = false;
  static TypeInfo reflect();
  void update() override;

 private:
  bool was_playing_ = false;
};

}  // namespace rc
