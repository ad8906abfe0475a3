#pragma once
// The start of a pursuit: reaching the start point sets the two suspects off and begins the
// distance watch on the second.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Level13 : public Script<Level13> {
 public:
  Ref<GameObject> EndPoint;
  Ref<GameObject> StartPoint;
  Ref<GameObject> Enemy;
  Ref<GameObject> Enemy1;  // also carries the distance watch

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
