#pragma once
// A plain two-leg drive: reaching the start point opens the end point.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Level6 : public Script<Level6> {
 public:
  Ref<GameObject> EndPoint;
  Ref<GameObject> StartPoint;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
