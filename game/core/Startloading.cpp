/*
 * Eases a fill bar towards full, writes it as a percentage and opens the level scene that the
 * stored mode selects. Everything runs in update, which goes quiet once showads is set.
 */
#include "game/core/Startloading.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

TypeInfo Startloading::reflect() {
  return TypeBuilder<Startloading>("Startloading")
      .field("load", &Startloading::load)
      .field("loadingtext", &Startloading::loadingtext)
      .field("speed", &Startloading::speed)
      .field("once", &Startloading::once)
      .field("showads", &Startloading::showads);
}

void Startloading::update() {
  if (showads) return;
  const float f = load->fill_amount();
  // Closes a share of the remaining gap: at 0.5 with speed 1 and a 0.1 s frame it adds 0.05.
  load->set_fill_amount(f + (1.0f - f) * std::clamp(speed * engine().time().delta(), 0.0f, 1.0f));
  // nearbyint rounds a tie to the even number under the default rounding mode.
  const long percent = std::lrint(std::nearbyint(load->fill_amount() * 100.0f));
  loadingtext->text = std::to_string(percent) + "%";
  // The easing only approaches 1, so the scene opens at 0.95 instead of waiting for a full bar.
  if (load->fill_amount() >= 0.95f && !once) {
    const int mode = engine().prefs().get_int(key::Mode);
    if (mode == mode_missions) {
      engine().scenes().load("SampleScene 1");
    } else if (mode == mode_parking) {
      engine().scenes().load("SampleScene 2");
    }
    once = true;
    showads = true;
  }
}

}  // namespace rc
