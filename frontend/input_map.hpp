#pragma once
// How devices map onto the engine's input model, kept apart from the event loop so the
// mapping and the window-to-canvas arithmetic can be tested on their own.
#include <optional>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>
#include <glm/vec2.hpp>

#include "engine/input.hpp"

namespace rc {

// Arrows or WASD drive, Space is the handbrake, H the horn, Esc (or P) pauses and goes back,
// C cycles the camera views.
std::optional<Action> action_for_key(SDL_Scancode key);
std::optional<Action> action_for_button(SDL_GameControllerButton button);

// The canvas is 720 units high and as wide as the window's aspect; a window with no area
// (minimised, or a degenerate resize) keeps the width it had.
float canvas_width_for(int window_width, int window_height, float current);
glm::vec2 window_to_canvas(glm::vec2 window_point, int window_width, int window_height, float canvas_width);

// Stick travel inside the dead zone reads as 0; the rest is rescaled to reach 1.
float apply_dead_zone(float value, float dead_zone);

}  // namespace rc
