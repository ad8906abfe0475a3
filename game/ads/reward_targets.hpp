#pragma once
// Where the ad manager delivers rewards. The menu controller and the parking manager set these
// in their creation step; the manager calls "RewardPanel" / "Skiped" on them by name, so it
// needs neither class. An unset or destroyed target skips the reward as a missing reference.
// Kept in the engine's session: one pair per app run.
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/session.hpp"

namespace rc {

struct RewardTargets {
  static constexpr std::string_view class_name = "RewardTargets";
  Ref<Component> menu;     // gui.instance: "RewardPanel" (+200 cash)
  Ref<Component> parking;  // Gamemanager.instance: "Skiped" (skip the level)
  static void reflect(SharedTable<RewardTargets>& t) {
    t.member("menu", &RewardTargets::menu).member("parking", &RewardTargets::parking);
  }
};

}  // namespace rc
