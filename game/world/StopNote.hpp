#pragma once
// The word that a leg is done: shows `note` for `seconds` once `spot` goes from live to gone
// (the stop was made), so a driver new to the city knows the goal has moved and why.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class StopNote : public Script<StopNote> {
 public:
  Ref<GameObject> spot;
  Ref<GameObject> note;
  float seconds = 4.0f;

  static TypeInfo reflect() {
    return TypeBuilder<StopNote>("StopNote")
        .field("spot", &StopNote::spot)
        .field("note", &StopNote::note)
        .field("seconds", &StopNote::seconds);
  }
  void remap_refs(const CloneMap& map) override {
    spot.remap(map);
    note.remap(map);
  }
  void update() override;
  void on_disable() override;

 private:
  bool was_live_ = false;
  float left_ = 0.0f;
};

}  // namespace rc
