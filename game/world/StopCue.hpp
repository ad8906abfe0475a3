#pragma once
// The "stop here" cue of a pickup: shows `cue` while the player is within `radius` of `spot`
// (ground distance) and the spot is live, so a driver new to the city knows where to pull in;
// hides it otherwise, and when this script stops running.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class StopCue : public Script<StopCue> {
 public:
  Ref<GameObject> spot;
  Ref<GameObject> player;
  Ref<GameObject> cue;
  float radius = 50.0f;

  static TypeInfo reflect() {
    return TypeBuilder<StopCue>("StopCue")
        .field("spot", &StopCue::spot)
        .field("player", &StopCue::player)
        .field("cue", &StopCue::cue)
        .field("radius", &StopCue::radius);
  }
  void remap_refs(const CloneMap& map) override {
    spot.remap(map);
    player.remap(map);
    cue.remap(map);
  }
  void update() override;
  void on_disable() override;
};

}  // namespace rc
