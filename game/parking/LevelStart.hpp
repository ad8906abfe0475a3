#pragma once
// Places every selectable car on the level's start when the level's root is first activated.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class LevelStart : public Script<LevelStart> {
 public:
  std::vector<Ref<GameObject>> cars;
  static TypeInfo reflect();
  void on_start() override;
};

}  // namespace rc
