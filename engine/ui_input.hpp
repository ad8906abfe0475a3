#pragma once
// Pointer input over the UI: the topmost widget under a tap takes it, as on a phone; what the UI
// does not take becomes a drag for the camera controls.
#include <glm/vec2.hpp>

#include "engine/ref.hpp"

namespace rc {

class Button;
class Engine;
class Widget;

struct UiPointerState {
  Ref<Widget> pressed;
  bool down_on_ui = false;
  glm::vec2 last{0.0f};
};

// The topmost widget that takes taps at this point (canvas units), or nullptr.
Widget* ui_hit_test(Engine& engine, glm::vec2 point);
// The button if a tap at its centre would press it now (not under another panel), else nullptr:
// what a key standing for a tap may press.
Button* ui_reachable(Engine& engine, const Ref<Button>& button);
void process_ui_input(Engine& engine);

}  // namespace rc
