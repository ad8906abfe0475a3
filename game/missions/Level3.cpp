/*
 * The player's arrival freezes the car and swaps the start point for the end point, at once or,
 * when the clip has a name, after the clip's length. The delayed swap goes by name: the string
 * given to invoke must match the op registered in reflect.
 */
#include "game/missions/Level3.hpp"

#include "game/missions/mission_ends.hpp"

namespace rc {

TypeInfo Level3::reflect() {
  TypeInfo info = TypeBuilder<Level3>("Level3")
                      .field("EndPoint", &Level3::EndPoint)
                      .field("StartPoint", &Level3::StartPoint)
                      .field("anima", &Level3::anima)
                      .op("animation", &Level3::animation)
                      .build();
  // Added by hand because the getter gives out only the clip's length, not the clip itself.
  info.fields.push_back({"anim", [](Component& c) { return FieldValue{static_cast<Level3&>(c).anim.length}; }});
  return info;
}

void Level3::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  freeze(other);
  if (!anim.name.empty()) {
    anima->set_enabled(true);
    invoke("animation", anim.length);
  } else {
    EndPoint->set_active(true);
    StartPoint->set_active(false);
  }
}

void Level3::animation() {
  EndPoint->set_active(true);
  StartPoint->set_active(false);
}

}  // namespace rc
