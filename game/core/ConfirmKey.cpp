/*
 * Turns one press of the confirm action into a click on the first listed button that ui_reachable
 * returns.
 */
#include "game/core/ConfirmKey.hpp"

#include "engine/engine.hpp"
#include "engine/ui_input.hpp"

namespace rc {

TypeInfo ConfirmKey::reflect() { return TypeBuilder<ConfirmKey>("ConfirmKey").field("buttons", &ConfirmKey::buttons); }

void ConfirmKey::update() {
  Engine& e = engine();
  if (!e.input().pressed(Action::confirm)) return;
  for (const Ref<Button>& ref : buttons) {
    if (Button* b = ui_reachable(e, ref)) {
      b->click();
      // Stops here so that one press cannot click a second button.
      return;
    }
  }
}

}  // namespace rc
