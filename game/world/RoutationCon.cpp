/*
 * Turns the object by `speed` times the frame's scaled time, so 15 and 0.02 s give 0.3 degrees.
 */
#include "game/world/RoutationCon.hpp"

#include "engine/engine.hpp"

namespace rc {

void RoutationCon::update() { object().rotate_local({0.0f, speed * engine().time().delta(), 0.0f}); }

}  // namespace rc
