#pragma once
// Shows `man` only while the player is within 30 units of it. Sits on another object than the
// one it switches, since a hidden object's scripts stop.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class finddistance : public Script<finddistance> {
 public:
  Ref<GameObject> man;
  Ref<GameObject> other;  // the player, found every frame

  static constexpr float show_distance = 30.0f;

  static TypeInfo reflect() {
    return TypeBuilder<finddistance>("finddistance").field("man", &finddistance::man).field("other", &finddistance::other);
  }
  void remap_refs(const CloneMap& map) override {
    man.remap(map);
    other.remap(map);
  }

  void update() override;
};

}  // namespace rc
