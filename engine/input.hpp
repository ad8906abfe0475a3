#pragma once
// The input model every device feeds: the frontend from keyboard, mouse, touch and gamepad, the
// script runner from its commands. Game code reads only this.
#include <array>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace rc {

enum class Action { accelerate, brake, left, right, handbrake, horn, pause, camera, confirm, count };

bool parse_action(std::string_view name, Action& out);

struct PointerEvent {
  enum class Kind { down, up, move } kind = Kind::down;
  glm::vec2 position{0.0f};  // canvas units (see ui.hpp), origin top left
  int pointer = 0;
};

class Input {
 public:
  void set(Action action, bool down);
  bool held(Action action) const { return state_[index(action)].held; }
  bool pressed(Action action) const { return state_[index(action)].pressed; }
  bool released(Action action) const { return state_[index(action)].released; }
  // A press one layer has answered (Esc closing an ad) reaches none under it this frame.
  void consume_press(Action action) { state_[index(action)].pressed = false; }

  // Analog driving input from a gamepad, -1..1 for steer, 0..1 for the pedals. The vehicle
  // takes the larger of these and the digital actions.
  float steer_axis = 0.0f;
  float throttle_axis = 0.0f;
  float brake_axis = 0.0f;

  void push_pointer(const PointerEvent& event) { pointer_events_.push_back(event); }
  const std::vector<PointerEvent>& pointer_events() const { return pointer_events_; }
  glm::vec2 pointer_position{0.0f};
  bool pointer_held = false;
  glm::vec2 drag_delta{0.0f};  // this frame, canvas units, while held outside the UI
  float scroll = 0.0f;         // this frame; pinch adds here too
  bool pointer_over_ui = false;

  void end_frame();

 private:
  struct State {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
  std::array<State, static_cast<std::size_t>(Action::count)> state_{};
  std::vector<PointerEvent> pointer_events_;
};

}  // namespace rc
