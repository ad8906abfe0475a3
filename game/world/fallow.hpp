#pragma once
// A passenger walking to the bus: straight at the "HandleTrigger" point a fixed step a frame,
// gone when it gets there.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class fallow : public Script<fallow> {
 public:
  Ref<GameObject> bus;  // found afresh every frame

  static constexpr float step = 0.02f;  // units per frame

  static TypeInfo reflect() { return TypeBuilder<fallow>("fallow").field("bus", &fallow::bus); }
  void remap_refs(const CloneMap& map) override { bus.remap(map); }

  void update() override;
  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
