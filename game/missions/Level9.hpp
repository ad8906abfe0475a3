#pragma once
// The firefighting stop: at the fire the driving controls give way to the hose controls of the
// car in use.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class Level9 : public Script<Level9> {
 public:
  Ref<GameManager> gm;
  Ref<GameObject> carControls;
  Ref<GameObject> firecontrol1;  // car 2
  Ref<GameObject> firecontrol2;  // car 1
  Ref<GameObject> firecontrol3;  // car 0
  Ref<GameObject> stratpoint;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
