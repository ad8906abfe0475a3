/*
 * Picks benchmarks from a fixed table, by exact name or all in table order when the name is empty,
 * and merges their statuses into one exit code.
 */
#include "app/benches.hpp"

#include <iostream>

#include "app/bench_engine.hpp"
#include "app/bench_physics.hpp"
#include "app/bench_render.hpp"
#include "app/cartest.hpp"
#include "frontend/frontend.hpp"

namespace rc {

namespace {
struct BenchEntry {
  const char* name;
  int (*run)(std::ostream&);
  bool needs_display;
};
const BenchEntry benches[] = {
    {"engine", run_engine_bench, false},
    {"physics", run_physics_bench, false},
    {"render", run_render_bench, true},
    {"ui", run_ui_bench, true},
};
}  // namespace

int run_benches(const std::string& name, std::ostream& out) {
  bool found = false;
  int status = 0;
  for (const auto& b : benches) {
    if (!name.empty() && name != b.name) continue;
    // Set before the display check, so a skipped benchmark still counts as known.
    found = true;
    // Only a full run skips; a benchmark asked for by name starts even without a display.
    if (name.empty() && b.needs_display && !Frontend::display_available()) {
      std::cerr << "roadcall: skipping the " << b.name << " benchmark: it needs a display (try xvfb-run)\n";
      continue;
    }
    // OR keeps earlier failures while later benchmarks still run: 0, 1, 0 gives 1.
    status |= b.run(out);
  }
  if (!found) {
    std::cerr << "roadcall: unknown benchmark '" << name << "' (known:";
    for (const auto& b : benches) std::cerr << " " << b.name;
    std::cerr << ")\n";
    return 2;
  }
  return status;
}

int run_cartest_command(std::ostream& out) { return run_cartest(out); }

}  // namespace rc
