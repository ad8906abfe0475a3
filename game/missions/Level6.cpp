/*
 * Swaps the start point for the end point when an object tagged Player enters; anything else is
 * ignored.
 */
#include "game/missions/Level6.hpp"

namespace rc {

TypeInfo Level6::reflect() {
  return TypeBuilder<Level6>("Level6").field("EndPoint", &Level6::EndPoint).field("StartPoint", &Level6::StartPoint);
}

void Level6::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  EndPoint->set_active(true);
  StartPoint->set_active(false);
}

}  // namespace rc
