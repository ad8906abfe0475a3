/*
 * Declares the shared-state records in the session, among them guiShared and RewardTargets, which
 * gui fetches in its creation step. A script's new class-wide record needs its own line here to be
 * readable by name before first use.
 */
#include "game/core/class_wide_state.hpp"

#include "game/ads/AdsManager.hpp"
#include "game/ads/reward_targets.hpp"
#include "game/menu/gui.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_shared.hpp"
#include "game/parking/Cam_Move_Anim.hpp"
#include "game/parking/Gamemanager.hpp"
#include "game/world/world_shared.hpp"

namespace rc {

void declare_class_wide_state(Session& session) {
  session.declare<guiShared>();
  session.declare<AdsManagerShared>();
  session.declare<RewardTargets>();
  session.declare<GamemanagerShared>();
  session.declare<Cam_Move_AnimShared>();
  session.declare<GameManagerShared>();
  session.declare<CountdownScriptShared>();
  session.declare<checkpointsShared>();
  session.declare<FireFighterShared>();
  session.declare<ArrowDirectionShared>();
}

}  // namespace rc
