/*
 * Turns the wheel by the same angle each update, whatever the frame time.
 */
#include "game/world/Tyre_Rotate.hpp"

#include "engine/object.hpp"

namespace rc {

void Tyre_Rotate::update() { object().rotate_local({step_degrees, 0.0f, 0.0f}); }

}  // namespace rc
