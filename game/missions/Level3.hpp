#pragma once
// A drive to a spot that plays an animation (a gate opening) before the end point opens; with
// no clip the end point opens at once.
#include "engine/animation.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Level3 : public Script<Level3> {
 public:
  Ref<GameObject> EndPoint;
  Ref<GameObject> StartPoint;
  AnimationClip anim;  // unset while it has no name
  Ref<Animator> anima;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
  void animation();
};

}  // namespace rc
