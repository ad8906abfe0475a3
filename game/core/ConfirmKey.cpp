#include "game/core/ConfirmKey.hpp"

#include "engine/engine.hpp"
#include "engine/ui_input.hpp"

namespace rc {

TypeInfo ConfirmKey::reflect() { return TypeBuilder<ConfirmKey>("ConfirmKey").field("buttons", &ConfirmKey::buttons); }

void ConfirmKey::update() {
  Engine& e = engine();
  if (!e.input().pressed(Action::confirm)) return;
  for (const Ref<Button>& ref : buttons) {
    Button* b = ref.get_if();
    if (b && b->pressable() && ui_hit_test(e, b->rect(e.canvas_width).center()) == b) {
      b->click();
      return;
    }
  }
}

}  // namespace rc
