/*
 * Switches one car's light object on or off. Both operations read the car number from the prefs at
 * each call, so no state here records which light was lit last.
 */
#include "game/parking/breaklights.hpp"

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

TypeInfo breaklights::reflect() {
  return TypeBuilder<breaklights>("breaklights")
      .field("lights", &breaklights::lights)
      .field("lights_2", &breaklights::lights_2)
      .field("lights_3", &breaklights::lights_3)
      .op("bbreak", &breaklights::bbreak)
      .op("bbreak_off", &breaklights::bbreak_off);
}

Ref<GameObject>* breaklights::selected() {
  // The field numbers do not follow the car numbers: car 1 has lights_3, car 2 lights_2.
  switch (engine().prefs().get_int(key::Cars)) {
    case 0: return &lights;
    case 1: return &lights_3;
    case 2: return &lights_2;
    // Any other number selects no light, and both operations then do nothing.
    default: return nullptr;
  }
}

void breaklights::bbreak() {
  guarded([&] {
    if (Ref<GameObject>* light = selected()) (*light)->set_active(true);
  });
}

void breaklights::bbreak_off() {
  guarded([&] {
    if (Ref<GameObject>* light = selected()) (*light)->set_active(false);
  });
}

}  // namespace rc
