#include "game/missions/OpponentStarter.hpp"

#include "game/missions/GameManager.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo OpponentStarter::reflect() {
  return TypeBuilder<OpponentStarter>("OpponentStarter").field("gm", &OpponentStarter::gm).field("vehicles", &OpponentStarter::vehicles);
}

void OpponentStarter::update() {
  // Driving starts when the instructions' Next shows the driving controls.
  if (started_ || !gm->drive_Canvas->active_self()) return;
  started_ = true;
  for (Ref<GameObject>& vehicle : vehicles) vehicle->need<WaypointFollower>().set_enabled(true);
}

}  // namespace rc
