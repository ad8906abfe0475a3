/*
 * Shows the fail panel when an object tagged Enemy enters the finish, unless the session already
 * marks the level as completed.
 */
#include "game/missions/endpointLevel04.hpp"

#include "game/missions/GameManager.hpp"
#include "game/missions/mission_ends.hpp"

namespace rc {

TypeInfo endpointLevel04::reflect() { return TypeBuilder<endpointLevel04>("endpointLevel04").field("gm", &endpointLevel04::gm); }

void endpointLevel04::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Enemy")) return;
  if (level_completed(engine())) return;  // the player won first
  gm->FailPanel->set_active(true);
}

}  // namespace rc
