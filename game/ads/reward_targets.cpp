/*
 * Defines the two references through which rewards reach their receivers.
 */
#include "game/ads/reward_targets.hpp"

namespace rc {

Ref<Component> RewardTargets::menu;
Ref<Component> RewardTargets::parking;

}  // namespace rc
