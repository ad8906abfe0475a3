/*
 * Measures the gap between player and reference point on every update, logs it, and past the limit
 * shows the fail panel and halts both followers.
 */
#include "game/missions/distanceFail.hpp"

#include <charconv>

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/Level13.hpp"
#include "game/missions/mission_ends.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo distanceFail::reflect() {
  return TypeBuilder<distanceFail>("distanceFail")
      .field("object2", &distanceFail::object2)
      .field("gm", &distanceFail::gm)
      .field("l13", &distanceFail::l13)
      .field("player", &distanceFail::player);
}

std::string distance_text(float distance) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string's end comes from result.ptr; 32 bytes hold
  // any shortest float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, distance);
  return std::string(buffer, result.ptr);
}

void distanceFail::update() {
  Engine& e = engine();
  player = e.find_with_tag("Player");
  const float distance = glm::distance(player->position(), object2->position());
  log().info(distance_text(distance));
  // Exactly 50 still passes; 50.1 goes on to the completion check.
  if (distance <= limit) return;
  if (level_completed(e)) return;  // they were followed home already
  gm->FailPanel->set_active(true);
  l13->Enemy->need<WaypointFollower>().set_enabled(false);
  l13->Enemy1->need<WaypointFollower>().set_enabled(false);
}

}  // namespace rc
