/*
 * Switches the cue on ground distance alone, and only when its state has to change; a missing
 * player or spot counts as out of range.
 */
#include "game/world/StopCue.hpp"

#include <cmath>

namespace rc {

void StopCue::update() {
  GameObject* c = cue.get_if();
  if (!c) return;
  const GameObject* s = spot.get_if();
  const GameObject* p = player.get_if();
  bool near = false;
  if (s && p && s->active_in_hierarchy()) {
    const glm::vec3 d = s->position() - p->position();
    near = std::hypot(d.x, d.z) <= radius;
  }
  if (c->active_self() != near) c->set_active(near);
}

void StopCue::on_disable() {
  if (GameObject* c = cue.get_if()) c->set_active(false);
}

}  // namespace rc
