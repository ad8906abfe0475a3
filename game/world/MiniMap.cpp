/*
 * Copies the player's x and z but keeps the camera's own height, so the scene decides that.
 */
#include "game/world/MiniMap.hpp"

namespace rc {

void MiniMap::late_update() {
  const GameObject& target = player.get();
  const glm::vec3 at = target.position();
  GameObject& me = object();
  me.set_position({at.x, me.position().y, at.z});
  me.set_euler({90.0f, target.euler().y, 0.0f});
}

}  // namespace rc
