/*
 * Shows how far a rival has left to the goal, taking both positions as distances along the rival's
 * own waypoints with RacePlate's distance_along and subtracting. The goal's active state alone
 * decides whether the plate shows; the rival's state decides only what the label reads.
 */
#include "game/missions/RivalDistance.hpp"

#include <algorithm>
#include <cmath>

#include "game/missions/RacePlate.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo RivalDistance::reflect() {
  return TypeBuilder<RivalDistance>("RivalDistance")
      .field("rival", &RivalDistance::rival)
      .field("goal", &RivalDistance::goal)
      .field("label", &RivalDistance::label)
      .field("plate", &RivalDistance::plate)
      .field("metres_left", &RivalDistance::metres_left);
}

void RivalDistance::late_update() {
  GameObject* p = plate.get_if();
  const GameObject* stop = goal.get_if();
  const bool live = stop && stop->active_in_hierarchy();
  if (p && p->active_self() != live) p->set_active(live);
  if (!live) return;
  const GameObject* car = rival.get_if();
  const WaypointFollower* follower = car && car->active_in_hierarchy() ? car->get<WaypointFollower>() : nullptr;
  // Stays when the rival is unset, inactive or has fewer than two points; metres_left then keeps
  // its last value.
  std::string text = "-";
  if (follower && follower->points.size() >= 2) {
    // With the stop 300 m along the path and the car at 60 the label reads "240 m"; a car beyond
    // the stop reads "0 m".
    metres_left = std::max(0.0f, distance_along(follower->points, stop->position()) - distance_along(follower->points, car->position()));
    text = std::to_string(static_cast<int>(std::lround(metres_left)));
    text += " m";
  }
  if (Text* t = label.get_if(); t && t->text != text) t->text = text;
}

void RivalDistance::on_disable() {
  if (GameObject* p = plate.get_if()) p->set_active(false);
}

}  // namespace rc
