#pragma once
// The brake lights of the parking scene: while the brake control is held, the light object of
// the selected car glows.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class breaklights : public Script<breaklights> {
 public:
  Ref<GameObject> lights;    // car 0
  Ref<GameObject> lights_2;  // car 2
  Ref<GameObject> lights_3;  // car 1

  static TypeInfo reflect();

  // Bound to the brake control being pressed and released.
  void bbreak();
  void bbreak_off();

 private:
  // The light object of the car "Cars" names, or nullptr for a number no car has.
  Ref<GameObject>* selected();
};

}  // namespace rc
