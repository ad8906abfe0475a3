#pragma once
// The street race's start line: the car stops, the start cutscene plays, the barrier goes and the
// finish opens.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Level_11 : public Script<Level_11> {
 public:
  Ref<GameObject> StartPoint;
  Ref<GameObject> cutscene;  // carries the race cutscene, which releases the car
  Ref<GameObject> endPoint;
  Ref<GameObject> cubebarrer;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
