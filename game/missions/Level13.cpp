/*
 * When an object tagged Player enters the trigger, swaps the start point for the end point and
 * enables components already placed on the two enemies.
 */
#include "game/missions/Level13.hpp"

#include "game/missions/distanceFail.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo Level13::reflect() {
  return TypeBuilder<Level13>("Level13")
      .field("EndPoint", &Level13::EndPoint)
      .field("StartPoint", &Level13::StartPoint)
      .field("Enemy", &Level13::Enemy)
      .field("Enemy1", &Level13::Enemy1);
}

void Level13::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  EndPoint->set_active(true);
  StartPoint->set_active(false);
  // The results are used unchecked: both enemies must carry a waypoint follower, and Enemy1 a
  // distanceFail too.
  Enemy->need<WaypointFollower>().set_enabled(true);
  Enemy1->need<WaypointFollower>().set_enabled(true);
  Enemy1->need<distanceFail>().set_enabled(true);
}

}  // namespace rc
