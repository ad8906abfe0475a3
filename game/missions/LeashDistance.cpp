/*
 * Measures the straight-line gap from player to target in each late update and writes it to a
 * label in whole metres. The target's waypoint follower drives the display: unless the target is
 * active and its follower enabled, the plate is hidden and `metres` keeps its last value.
 */
#include "game/missions/LeashDistance.hpp"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo LeashDistance::reflect() {
  return TypeBuilder<LeashDistance>("LeashDistance")
      .field("target", &LeashDistance::target)
      .field("player", &LeashDistance::player)
      .field("label", &LeashDistance::label)
      .field("plate", &LeashDistance::plate)
      .field("limit", &LeashDistance::limit)
      .field("warn_from", &LeashDistance::warn_from)
      .field("calm", &LeashDistance::calm)
      .field("warning", &LeashDistance::warning)
      .field("metres", &LeashDistance::metres);
}

void LeashDistance::late_update() {
  const GameObject* car = target.get_if();
  const GameObject* me = player.get_if();
  const WaypointFollower* follower = car && car->active_in_hierarchy() ? car->get<WaypointFollower>() : nullptr;
  const bool live = me && follower && follower->enabled();
  GameObject* p = plate.get_if();
  if (p && p->active_self() != live) p->set_active(live);
  if (!live) return;
  metres = glm::distance(me->position(), car->position());
  std::string text = std::to_string(static_cast<int>(std::lround(metres)));
  text += " m";
  if (Text* t = label.get_if()) {
    if (t->text != text) t->text = text;
    // The unrounded gap is compared: with the default 0.7 of 50 the colour turns at 35 m, so 34.8
    // m reads "35 m" in the calm colour.
    t->color = metres >= warn_from * limit ? warning : calm;
  }
}

// late_update no longer runs on a disabled script, so the plate has to be hidden here.
void LeashDistance::on_disable() {
  if (GameObject* p = plate.get_if()) p->set_active(false);
}

}  // namespace rc
