#pragma once
// The start of a race: reaching the start line opens the finish and sets the opponent off.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class level04 : public Script<level04> {
 public:
  Ref<GameObject> EndPoint;
  Ref<GameObject> StartPoint;
  Ref<GameObject> Enemy;  // with a waypoint follower, still until the race starts

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
