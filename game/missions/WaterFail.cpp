/*
 * Ends the level when the player enters, unless it is already completed: hides the controls, shows
 * the shared GameManager's fail panel, freezes the car and mutes the master volume.
 */
#include "game/missions/WaterFail.hpp"

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

void WaterFail::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  Engine& e = engine();
  if (level_completed(e)) return;  // a won level stays won
  show_controls(e, false);
  e.session().get<GameManagerShared>().Instance->FailPanel->set_active(true);
  freeze(other);
  e.audio().set_master_volume(0.0f);
}

}  // namespace rc
