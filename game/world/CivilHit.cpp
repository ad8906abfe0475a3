/*
 * Reacts only to objects tagged "Man": plays the sound, then switches off the collider, the
 * animator and the follower.
 */
#include "game/world/CivilHit.hpp"

#include "engine/animation.hpp"
#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

void CivilHit::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Man")) return;
  hitsound->play();
  other.need<Collider>().set_enabled(false);
  other.need<Animator>().set_enabled(false);
  // The follower sits on the parent, so disabling components of the touched object alone would not
  // stop it.
  GameObject* walker = other.parent();
  if (!walker) throw MissingReference("the pedestrian has no parent object with its follower");
  walker->need<WaypointFollower>().set_enabled(false);
}

}  // namespace rc
