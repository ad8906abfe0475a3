#pragma once
#include "app/options.hpp"

namespace rc {
// Runs the game (windowed, or headless) with an optional script; returns the exit status.
int run_game(const Options& options);
}  // namespace rc
