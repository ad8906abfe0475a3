#include "game/world/my_displaydistance.hpp"

#include <cmath>
#include <limits>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

std::string my_displaydistance::label_for(float metres) {
  // A stored value out of the int range (hand-edited prefs) would make the conversion undefined.
  constexpr float int_max = static_cast<float>(std::numeric_limits<int>::max());
  int whole = 0;
  if (std::isfinite(metres)) whole = static_cast<int>(std::clamp(std::trunc(metres), -int_max, int_max - 128.0f));
  return std::to_string(whole) + "m";
}

void my_displaydistance::update() {
  object().need<Text>().text = label_for(engine().prefs().get_float(key::Tolvaniske));
}

}  // namespace rc
