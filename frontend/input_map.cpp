/*
 * Turns raw device input into what the engine works with. Keys and controller buttons become
 * actions, with an empty optional for anything unbound. Window points become canvas points, and
 * stick values lose their dead zone. The functions keep no state, so the caller holds the canvas
 * width and passes it back in.
 */
#include "frontend/input_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui.hpp"

namespace rc {

std::optional<Action> action_for_key(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W: return Action::accelerate;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S: return Action::brake;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A: return Action::left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D: return Action::right;
    case SDL_SCANCODE_SPACE: return Action::handbrake;
    case SDL_SCANCODE_H: return Action::horn;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_P:
    case SDL_SCANCODE_AC_BACK: return Action::pause;
    case SDL_SCANCODE_C: return Action::camera;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Action::confirm;
    default: return std::nullopt;
  }
}

std::optional<Action> action_for_button(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Action::accelerate;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Action::brake;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Action::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Action::right;
    case SDL_CONTROLLER_BUTTON_A: return Action::handbrake;
    case SDL_CONTROLLER_BUTTON_B: return Action::horn;
    case SDL_CONTROLLER_BUTTON_Y: return Action::camera;
    case SDL_CONTROLLER_BUTTON_X: return Action::confirm;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK: return Action::pause;
    default: return std::nullopt;
  }
}

// With canvas_height at 720, a 1920 by 1080 window gives 720 * 1920 / 1080 = 1280 units.
float canvas_width_for(int window_width, int window_height, float current) {
  if (window_width <= 0 || window_height <= 0) return current;
  return canvas_height * static_cast<float>(window_width) / static_cast<float>(window_height);
}

// Pass the width canvas_width_for gave for this same window, or x will drift from y. A window with
// no area maps to the origin, which avoids dividing by zero.
glm::vec2 window_to_canvas(glm::vec2 p, int window_width, int window_height, float canvas_width) {
  if (window_width <= 0 || window_height <= 0) return {0.0f, 0.0f};
  return {p.x / static_cast<float>(window_width) * canvas_width, p.y / static_cast<float>(window_height) * canvas_height};
}

// With a dead zone of 0.2, an input of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign makes it
// -0.5.
float apply_dead_zone(float value, float dead_zone) {
  const float a = std::abs(value);
  if (a <= dead_zone) return 0.0f;
  return std::copysign(std::min(1.0f, (a - dead_zone) / (1.0f - dead_zone)), value);
}

}  // namespace rc
