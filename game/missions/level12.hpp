#pragma once
// A second fire target: five seconds after the water first touches it the stop is over.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;
class Level9;
class ParticleSystem;

class level12 : public Script<level12> {
 public:
  Ref<ParticleSystem> water;
  Ref<GameManager> gm;
  Ref<GameObject> pipe;
  Ref<Level9> lv;

  static TypeInfo reflect();

  void on_trigger_stay(GameObject& other) override;
  void wait();
};

}  // namespace rc
