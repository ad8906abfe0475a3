/*
 * Turns contact with the water into a delayed call of end_firefighting.
 */
#include "game/missions/level12.hpp"

#include "engine/particles.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/Level9.hpp"
#include "game/missions/fire_end.hpp"

namespace rc {

TypeInfo level12::reflect() {
  return TypeBuilder<level12>("level12")
      .field("water", &level12::water)
      .field("gm", &level12::gm)
      .field("pipe", &level12::pipe)
      .field("lv", &level12::lv)
      .op("wait", &level12::wait);
}

void level12::on_trigger_stay(GameObject& other) {
  // Stay repeats while contact lasts, so several waits may be queued; the check in
  // end_firefighting makes the later ones do nothing.
  if (other.compare_tag("WaterPipe")) invoke("wait", 5.0f);
}

void level12::wait() { end_firefighting(gm.get(), lv.get(), pipe.get(), water.get()); }

}  // namespace rc
