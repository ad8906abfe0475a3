#include "game/world/finddistance.hpp"

#include <glm/geometric.hpp>

#include "engine/engine.hpp"

namespace rc {

void finddistance::update() {
  // A knocked-down walker is removed a few seconds after the hit: nothing is left to switch.
  if (!man.valid()) {
    set_enabled(false);
    return;
  }
  other = engine().find_with_tag("Player");
  const float distance = glm::distance(other->position(), man->position());
  man->set_active(distance <= show_distance);
}

}  // namespace rc
