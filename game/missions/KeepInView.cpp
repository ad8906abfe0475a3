/*
 * Turns the object to the target's position plus `offset` in every late update; an unset target
 * leaves its rotation alone.
 */
#include "game/missions/KeepInView.hpp"

namespace rc {

TypeInfo KeepInView::reflect() {
  return TypeBuilder<KeepInView>("KeepInView").field("target", &KeepInView::target).field("offset", &KeepInView::offset);
}

void KeepInView::late_update() {
  if (GameObject* t = target.get_if()) object().look_at(t->position() + offset);
}

}  // namespace rc
