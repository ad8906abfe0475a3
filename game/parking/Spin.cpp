/*
 * Turns the object about its local Y axis in proportion to frame time: 90 degrees per second over
 * 0.02 s gives 1.8 degrees.
 */
#include "game/parking/Spin.hpp"

#include "engine/engine.hpp"

namespace rc {

TypeInfo Spin::reflect() { return TypeBuilder<Spin>("Spin").field("degrees_per_second", &Spin::degrees_per_second); }

void Spin::update() { object().rotate_local({0.0f, degrees_per_second * engine().time().delta(), 0.0f}); }

}  // namespace rc
