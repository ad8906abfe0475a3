/*
 * Steers a walker toward a tagged object, turning before each step so it follows the heading just
 * set, until contact destroys it.
 */
#include "game/world/fallow.hpp"

#include "engine/engine.hpp"

namespace rc {

void fallow::update() {
  bus = engine().find_with_tag("HandleTrigger");
  GameObject& me = object();
  me.look_at(bus->position());
  me.translate(me.forward() * step);
}

void fallow::on_trigger_enter(GameObject& other) {
  if (other.compare_tag("HandleTrigger")) engine().destroy(object());
}

}  // namespace rc
