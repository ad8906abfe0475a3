/*
 * Completes the level as soon as one object tagged Enemy enters, then stops the followers of both
 * Level13 cars, whichever came first, and mutes the master volume.
 */
#include "game/missions/endpointLevel13.hpp"

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/Level13.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo endpointLevel13::reflect() {
  return TypeBuilder<endpointLevel13>("endpointLevel13").field("gm", &endpointLevel13::gm).field("l13", &endpointLevel13::l13);
}

void endpointLevel13::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Enemy")) return;
  gm->LevelComplete();
  l13->Enemy->need<WaypointFollower>().set_enabled(false);
  l13->Enemy1->need<WaypointFollower>().set_enabled(false);
  engine().audio().set_master_volume(0.0f);
}

}  // namespace rc
