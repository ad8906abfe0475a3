#pragma once
// Water: a player car driving in fails the level.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class WaterFail : public Script<WaterFail> {
 public:
  static TypeInfo reflect() { return TypeBuilder<WaterFail>("WaterFail"); }

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
