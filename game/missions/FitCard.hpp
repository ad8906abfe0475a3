#pragma once
// Keeps a card as tall as what it holds: while `optional` is hidden (Next on the last level)
// the card loses `room` of its height, so the bottom row moves up into the hole instead of
// leaving it empty. Parts anchored to the bottom follow; those anchored to the top stay put.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class FitCard : public Script<FitCard> {
 public:
  Ref<GameObject> optional;
  float full_height = 0.0f;
  float room = 0.0f;

  static TypeInfo reflect() {
    return TypeBuilder<FitCard>("FitCard")
        .field("optional", &FitCard::optional)
        .field("full_height", &FitCard::full_height)
        .field("room", &FitCard::room);
  }
  void remap_refs(const CloneMap& map) override { optional.remap(map); }
  void on_enable() override { fit(); }
  void late_update() override { fit(); }

 private:
  void fit();
};

}  // namespace rc
