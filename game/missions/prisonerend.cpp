/*
 * Shows the fail panel when the trigger meets an object tagged StartPoint, unless the level is
 * already completed.
 */
#include "game/missions/prisonerend.hpp"

#include "game/missions/GameManager.hpp"
#include "game/missions/mission_ends.hpp"

namespace rc {

TypeInfo prisonerend::reflect() { return TypeBuilder<prisonerend>("prisonerend").field("gm", &prisonerend::gm); }

void prisonerend::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("StartPoint")) return;
  if (level_completed(engine())) return;
  gm->FailPanel->set_active(true);
}

}  // namespace rc
