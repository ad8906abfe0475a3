#pragma once
// roadcall --cartest: drives each car preset on a flat test track with no graphics and prints one
// JSON line per preset (0-100 km/h time, top speed, braking from 50 km/h, turning circle, upright)
// and the same car's feel in its parking-lot set-up (lot_*: 0-20 km/h, limit, stop from 20 km/h,
// the heading a 0.3 s tap of Left gives at 10 km/h, how much of it comes after the release).
#include <ostream>

namespace rc {

// Returns 0 when every preset meets the arcade and the parking targets, 1 otherwise.
int run_cartest(std::ostream& out);

}  // namespace rc
