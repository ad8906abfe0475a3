#pragma once
// The race cutscene: the same hand-back as the mission cutscene at the end of its clip, and then
// the opponents set off and the race sound comes on. No fade-in and no skip.
#include <vector>

#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class cutscene11 : public Script<cutscene11> {
 public:
  Ref<GameObject> Cutscens;
  Ref<GameObject> Playercam;
  Ref<GameObject> controle;
  AnimationClip anim;
  Ref<GameManager> gm;
  Ref<AudioSource> abc;
  std::vector<Ref<GameObject>> enemy;  // each with a waypoint follower

  static TypeInfo reflect();

  void on_start() override;

 private:
  Routine Wait();
};

}  // namespace rc
