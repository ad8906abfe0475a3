#pragma once
// roadcall --bench physics: one step of a parking-sized and of a city-sized world, through our
// layer and on bare Bullet side by side; one JSON line each.
#include <ostream>

namespace rc {

int run_physics_bench(std::ostream& out);

}  // namespace rc
