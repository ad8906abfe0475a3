/*
 * Turns the held state devices report into press and release edges for one frame; end_frame clears
 * the edges and leaves held as it is.
 */
#include "engine/input.hpp"

namespace rc {

namespace {
// Must keep the order of Action, since parse_action casts the position: "left" is 2.
constexpr std::string_view action_names[] = {"accelerate", "brake", "left", "right",
                                              "handbrake", "horn", "pause", "camera", "confirm"};
}

bool parse_action(std::string_view name, Action& out) {
  for (std::size_t i = 0; i < std::size(action_names); ++i) {
    if (action_names[i] == name) {
      out = static_cast<Action>(i);
      return true;
    }
  }
  return false;
}

void Input::set(Action action, bool down) {
  State& s = state_[index(action)];
  // A repeated down sets no new edge; down then up within one frame leaves both edges set.
  if (down && !s.held) s.pressed = true;
  if (!down && s.held) s.released = true;
  s.held = down;
}

void Input::end_frame() {
  for (State& s : state_) s.pressed = s.released = false;
  pointer_events_.clear();
  drag_delta = {0.0f, 0.0f};
  scroll = 0.0f;
}

}  // namespace rc
