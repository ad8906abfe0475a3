#pragma once
// roadcall --cartest: drives each car preset on a flat test track with no graphics and prints one
// JSON line per preset (0-100 km/h time, top speed, braking from 50 km/h, turning circle, upright).
#include <ostream>

namespace rc {

// Returns 0 when every preset meets the arcade targets, 1 otherwise.
int run_cartest(std::ostream& out);

}  // namespace rc
