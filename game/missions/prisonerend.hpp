#pragma once
// On the accomplice's car: reaching the prisoner's pickup point before the player fails the level.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class prisonerend : public Script<prisonerend> {
 public:
  Ref<GameManager> gm;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
