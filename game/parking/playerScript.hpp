#pragma once
// The player car's contact rules in a parking level: touching the bay completes the run,
// touching anything solid that is not ground, a pickup or a lift part crashes it (the obstacle
// blinks red and the level fails); stars pay coins, lifts and barriers start moving.
#include <glm/vec4.hpp>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/render.hpp"

namespace rc {

class Gamemanager;

class playerScript : public Script<playerScript> {
 public:
  Ref<Gamemanager> gm;
  bool collide = false;
  Ref<MeshRenderer> tempMat;  // the struck obstacle's renderer; its own material instance is changed
  glm::vec4 temp{1.0f};       // that material's colour before the crash
  Ref<AudioSource> audioo;    // the crash sound, on the car
  Ref<AudioSource> s1;        // the bay sound
  int aa = 0;

  static TypeInfo reflect();

  void on_start() override;
  void on_collision_enter(const Collision& collision) override;
  void on_trigger_enter(GameObject& other) override;

  // Delayed calls.
  void gameCompleat();
  void blinking();
  void blinking2();
  // Bound in the scene: the car is driven by physics again.
  void liftup();

  static constexpr glm::vec4 crash_red{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr float bay_delay = 1.0f;
  static constexpr float blink_interval = 0.5f;
  static constexpr int coins_per_star = 5;

 private:
  Gamemanager& find_manager();
};

}  // namespace rc
