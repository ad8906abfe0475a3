#pragma once
// A pedestrian hit by the player's car: the hit sound, the fall clip, a push, and its root
// object gone 4 seconds later.
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace rc {

class destroyman : public Script<destroyman> {
 public:
  Ref<AudioSource> hitsound;
  AnimationClip anim2;   // the fall
  Ref<Animator> anim1;   // looked up at the hit

  static constexpr float push_forward = 400.0f;
  static constexpr float push_up = 200.0f;
  static constexpr float remove_after = 4.0f;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    hitsound.remap(map);
    anim1.remap(map);
  }

  void on_collision_enter(const Collision& collision) override;
};

}  // namespace rc
