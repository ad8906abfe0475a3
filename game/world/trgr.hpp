#pragma once
// A zone that hides a guidance arrow once the player drives into it.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class trgr : public Script<trgr> {
 public:
  Ref<GameObject> arrow;

  static TypeInfo reflect() { return TypeBuilder<trgr>("trgr").field("arrow", &trgr::arrow); }
  void remap_refs(const CloneMap& map) override { arrow.remap(map); }

  void on_trigger_enter(GameObject& other) override {
    if (other.compare_tag("Player")) arrow->set_active(false);
  }
};

}  // namespace rc
