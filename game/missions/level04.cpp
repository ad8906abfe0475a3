/*
 * When the player enters, swaps the start point for the end point and enables the opponent's
 * follower in the same call, so neither waits for the other.
 */
#include "game/missions/level04.hpp"

#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo level04::reflect() {
  return TypeBuilder<level04>("level04")
      .field("EndPoint", &level04::EndPoint)
      .field("StartPoint", &level04::StartPoint)
      .field("Enemy", &level04::Enemy);
}

void level04::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  EndPoint->set_active(true);
  StartPoint->set_active(false);
  Enemy->need<WaypointFollower>().set_enabled(true);
}

}  // namespace rc
