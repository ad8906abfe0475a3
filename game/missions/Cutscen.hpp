#pragma once
// The cutscene controller of the mission levels: while its clip plays the player car is frozen
// and the player's camera and controls are off; at the clip's end, or on skip, all is handed
// back and the screen fades in.
#include "engine/animation.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class Cutscen : public Script<Cutscen> {
 public:
  Ref<GameObject> Cutscens;  // the cutscene root
  Ref<GameObject> Player;
  Ref<GameObject> Playercam;
  Ref<GameObject> controle;
  AnimationClip anim;
  Ref<GameManager> gm;

  static TypeInfo reflect();

  void on_start() override;
  // Bound to the cutscene's skip control.
  void skip();

 private:
  Routine Wait();
};

}  // namespace rc
