/*
 * Holds two per-frame scripts: one moves its object onto the first tagged objective found, the
 * other turns a button's held state into paired operation calls.
 */
#include "game/world/ObjectiveBeacon.hpp"

#include "engine/engine.hpp"
#include "engine/ui.hpp"

namespace rc {

TypeInfo ObjectiveBeacon::reflect() {
  return TypeBuilder<ObjectiveBeacon>("ObjectiveBeacon")
      .field("objectives", &ObjectiveBeacon::objectives)
      .field("following", &ObjectiveBeacon::following);
}

void ObjectiveBeacon::update() {
  GameObject& self = object();
  for (const std::string& tag : objectives)
    for (GameObject* g : engine().find_all_with_tag(tag)) {
      // Keeps the beacon from following itself, and so standing still, if it carries one of the
      // tags.
      if (g == &self) continue;
      self.set_position(g->position());
      following = g;
      return;
    }
  following = nullptr;
}

TypeInfo HoldButton::reflect() {
  return TypeBuilder<HoldButton>("HoldButton")
      .field("button", &HoldButton::button)
      .field("target", &HoldButton::target)
      .field("press", &HoldButton::press)
      .field("release", &HoldButton::release);
}

void HoldButton::update() {
  const auto* b = dynamic_cast<const Button*>(button.get_if());
  const bool now = b && b->held && b->pressable();
  // Only a change calls an operation, so press and release alternate. A button that stops being
  // pressable while held counts as released.
  if (now == held_) return;
  held_ = now;
  engine().call_operation(target.get(), held_ ? press : release);
}

}  // namespace rc
