/*
 * Looks the player up again each frame and switches myBody by distance; at exactly clearDistance
 * it is still shown.
 */
#include "game/world/Object_ON_OFF.hpp"

#include <glm/geometric.hpp>

#include "engine/engine.hpp"

namespace rc {

void Object_ON_OFF::on_start() {
  Player = engine().find_with_tag("Player");
}

void Object_ON_OFF::update() {
  Player = engine().find_with_tag("Player");
  myBody->set_active(glm::distance(myBody->position(), Player->position()) <= clearDistance);
}

}  // namespace rc
