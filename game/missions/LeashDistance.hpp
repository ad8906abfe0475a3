#pragma once
// How close the player keeps to the cars they must not lose, on the HUD: the gap to `target`
// against the leash's `limit`, in the warning colour over its last part so a driver falling back
// sees it before the level is lost. Its plate shows while the target is on the move (its follower
// running) and this level runs.
#include <glm/vec4.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class LeashDistance : public Script<LeashDistance> {
 public:
  Ref<GameObject> target;  // the car the gap is measured to, with a waypoint follower
  Ref<GameObject> player;
  Ref<Text> label;         // "32 m"
  Ref<GameObject> plate;
  float limit = 50.0f;
  float warn_from = 0.7f;  // of the limit
  glm::vec4 calm{1.0f};
  glm::vec4 warning{1.0f, 0.42f, 0.36f, 1.0f};

  // What the plate last showed, for scripts: metres to the target.
  float metres = 0.0f;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    target.remap(map);
    player.remap(map);
    label.remap(map);
    plate.remap(map);
  }

  void late_update() override;  // after the objectives: shown the frame the cars set off
  void on_disable() override;
};

}  // namespace rc
