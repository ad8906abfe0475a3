#pragma once
// The fire: water from the hose shrinks it, it goes out five seconds after the water first
// reaches it, and the level ends two seconds after that.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;
class Level9;
class ParticleSystem;

class FireFighter : public Script<FireFighter> {
 public:
  Ref<ParticleSystem> p;  // out when it no longer emits
  Ref<ParticleSystem> p1;
  Ref<ParticleSystem> p2;
  Ref<ParticleSystem> water;
  Ref<GameManager> gm;
  Ref<GameObject> pipe;
  Ref<Level9> lv;

  static TypeInfo reflect();

  void on_start() override;
  void on_trigger_stay(GameObject& other) override;
  void partical();
  void wait();
};

}  // namespace rc
