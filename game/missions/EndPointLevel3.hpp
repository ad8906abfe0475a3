#pragma once
// An end point that completes the level when the player car arrives, and holds the car there.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class EndPointLevel3 : public Script<EndPointLevel3> {
 public:
  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
