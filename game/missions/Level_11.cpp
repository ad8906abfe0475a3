/*
 * The player's entry sets everything off in a single call: cutscene and end point on, start point
 * and barrier off, car frozen. Nothing here waits for the cutscene to end.
 */
#include "game/missions/Level_11.hpp"

#include "game/missions/mission_ends.hpp"

namespace rc {

TypeInfo Level_11::reflect() {
  return TypeBuilder<Level_11>("Level_11")
      .field("StartPoint", &Level_11::StartPoint)
      .field("cutscene", &Level_11::cutscene)
      .field("endPoint", &Level_11::endPoint)
      .field("cubebarrer", &Level_11::cubebarrer);
}

void Level_11::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  cutscene->set_active(true);
  endPoint->set_active(true);
  StartPoint->set_active(false);
  cubebarrer->set_active(false);
  freeze(other);
}

}  // namespace rc
