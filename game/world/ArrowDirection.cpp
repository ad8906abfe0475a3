/*
 * Aims the object at its target each frame with world Y as up. While Check is set the tag lookup
 * overwrites target; once it is cleared, the last stored value stays in use.
 */
#include "game/world/ArrowDirection.hpp"

#include "engine/engine.hpp"

namespace rc {

TypeInfo ArrowDirection::reflect() {
  TypeInfo info = TypeBuilder<ArrowDirection>("ArrowDirection").field("target", &ArrowDirection::target).build();
  info.fields.push_back({"Check", [](Component& c) {
                           return field_value(c.engine().session().get<ArrowDirectionShared>().Check);
                         }});
  return info;
}

void ArrowDirection::update() {
  if (engine().session().get<ArrowDirectionShared>().Check) target = engine().find_with_tag("StartPoint");
  object().look_at(target->position(), {0.0f, 1.0f, 0.0f});
}

}  // namespace rc
