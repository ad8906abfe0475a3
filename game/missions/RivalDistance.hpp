#pragma once
// A car racing the player to a stop, on the HUD: how far it still has to go there along its own
// route, so the player can weigh it against their own distance. Its plate shows while the stop is
// live and this level runs; the distance reads "-" once the car has gone.
#include <string>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class RivalDistance : public Script<RivalDistance> {
 public:
  Ref<GameObject> rival;  // with its waypoint follower's path to the stop
  Ref<GameObject> goal;   // the stop
  Ref<Text> label;        // "240 m"
  Ref<GameObject> plate;

  // What the plate last showed, for scripts: metres left to the stop.
  float metres_left = 0.0f;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    rival.remap(map);
    goal.remap(map);
    label.remap(map);
    plate.remap(map);
  }

  void late_update() override;  // after the objectives: hidden the frame the stop goes
  void on_disable() override;
};

}  // namespace rc
