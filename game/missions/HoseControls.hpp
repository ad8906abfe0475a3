#pragma once
// One car's hose controls, on its control set: they work only while the set is shown. The
// steering keys or stick turn the nozzle, accelerate and brake raise and lower it, the handbrake
// or horn key (and the on-screen buttons) turn the water on and off. The jet follows the nozzle.
// Keys still held from driving when the set comes up aim nothing until let go; a pause that
// hides the set stops the water and the set turns it on again when it shows.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Button;
class ParticleSystem;

class HoseControls : public Script<HoseControls> {
 public:
  Ref<GameObject> nozzle;  // on the car's roof; turned about its local axes
  Ref<GameObject> jet;     // the water's collider, shown while spraying
  Ref<ParticleSystem> water;
  Ref<Button> spray_button;  // its label says what a press does: "SPRAY" or "STOP"

  float yaw = 90.0f;      // degrees from the car's forward, to its right
  float pitch = 10.0f;    // degrees above level
  bool spraying = false;

  static constexpr float turn_rate = 60.0f;  // degrees per second while held
  static constexpr float nudge = 8.0f;       // degrees per button press

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    nozzle.remap(map);
    jet.remap(map);
    water.remap(map);
    spray_button.remap(map);
  }

  void on_enable() override;
  void update() override;
  void on_disable() override;

  void aim_left() { yaw -= nudge; }
  void aim_right() { yaw += nudge; }
  void aim_up();
  void aim_down();
  void spray();

 private:
  void place_jet();
  void show_state();
  bool keys_from_driving_ = false;
  bool spray_again_ = false;
};

}  // namespace rc
