#pragma once
// A start marker: when it starts (for a marker inside a level root, when that root is first
// shown) it puts all three cars, shown or not, on its own place and heading.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class StartPOsition : public Script<StartPOsition> {
 public:
  std::vector<Ref<GameObject>> player;  // the three cars

  static constexpr int car_count = 3;

  static TypeInfo reflect() { return TypeBuilder<StartPOsition>("StartPOsition").field("player", &StartPOsition::player); }
  void remap_refs(const CloneMap& map) override {
    for (Ref<GameObject>& p : player) p.remap(map);
  }

  void on_start() override;
};

}  // namespace rc
