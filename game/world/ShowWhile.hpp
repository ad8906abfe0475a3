#pragma once
// Keeps `shown` active exactly while `source` is active in the hierarchy: a goal's markers stay
// out of a cutscene's shots (its HUD is hidden meanwhile) and come back with the HUD.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class ShowWhile : public Script<ShowWhile> {
 public:
  Ref<GameObject> shown;
  Ref<GameObject> source;

  static TypeInfo reflect() {
    return TypeBuilder<ShowWhile>("ShowWhile").field("shown", &ShowWhile::shown).field("source", &ShowWhile::source);
  }
  void remap_refs(const CloneMap& map) override {
    shown.remap(map);
    source.remap(map);
  }
  void late_update() override {
    GameObject* s = shown.get_if();
    const GameObject* src = source.get_if();
    if (!s || !src) return;
    if (s->active_self() != src->active_in_hierarchy()) s->set_active(src->active_in_hierarchy());
  }
};

}  // namespace rc
