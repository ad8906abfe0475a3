#pragma once
// The race's finish as the opponent sees it: arriving there first fails the level.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class endpointLevel04 : public Script<endpointLevel04> {
 public:
  Ref<GameManager> gm;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
