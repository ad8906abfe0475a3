#pragma once
// A 3D guidance arrow. While the class-wide `Check` holds it follows the first active object
// tagged "StartPoint"; once cleared, every arrow keeps the target its scene gave it.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "game/world/world_shared.hpp"

namespace rc {

class ArrowDirection : public Script<ArrowDirection> {
 public:
  Ref<GameObject> target;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { target.remap(map); }

  void update() override;
};

}  // namespace rc
