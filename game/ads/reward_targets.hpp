#pragma once
// Where the ad manager delivers rewards. The menu controller and the parking manager set these
// in their creation step; the manager calls "RewardPanel" / "Skiped" on them by name, so it
// needs neither class. An unset or destroyed target skips the reward as a missing reference.
#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace rc {

struct RewardTargets {
  static Ref<Component> menu;     // gui.instance: "RewardPanel" (+200 cash)
  static Ref<Component> parking;  // Gamemanager.instance: "Skiped" (skip the level)
};

}  // namespace rc
