#pragma once
// The fleeing car of a chase: each ram costs it a fifth of its damage bar and the fifth stops it;
// reaching its escape zone fails the level.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class EnemyCatch : public Script<EnemyCatch> {
 public:
  Ref<GameObject> FailPanel;
  Ref<Image> imge;  // full at 1
  Ref<GameObject> abc;

  static TypeInfo reflect();

  void on_start() override;
  void on_trigger_enter(GameObject& other) override;
  void on_collision_enter(const Collision& collision) override;
};

}  // namespace rc
