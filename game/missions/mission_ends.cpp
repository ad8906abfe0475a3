/*
 * Gives the mission scripts a common way to ask how the level stands, to freeze bodies and to
 * switch the interface, all but the freeze going through the session's manager block.
 */
#include "game/missions/mission_ends.hpp"

#include "engine/physics/rigidbody.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

bool level_completed(Engine& engine) { return engine.session().get<GameManagerShared>().completecheck; }

// The panel itself is the record of a failure; with no manager or panel the answer is false.
bool level_failed(Engine& engine) {
  GameManager* gm = engine.session().get<GameManagerShared>().Instance.get_if();
  if (!gm) return false;
  GameObject* panel = gm->FailPanel.get_if();
  return panel && panel->active_self();
}

void freeze(GameObject& object, bool frozen) { object.need<Rigidbody>().set_kinematic(frozen); }

void show_controls(Engine& engine, bool shown) {
  GameManager& gm = engine.session().get<GameManagerShared>().Instance.get();
  gm.hud_Canvas->set_active(shown);
  gm.drive_Canvas->set_active(shown);
}

}  // namespace rc
