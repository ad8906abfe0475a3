#include "app/benches.hpp"

#include <iostream>

#include "app/bench_engine.hpp"

namespace rc {

namespace {
struct BenchEntry {
  const char* name;
  int (*run)(std::ostream&);
};
const BenchEntry benches[] = {
    {"engine", run_engine_bench},
};
}  // namespace

int run_benches(const std::string& name, std::ostream& out) {
  bool found = false;
  int status = 0;
  for (const auto& b : benches) {
    if (!name.empty() && name != b.name) continue;
    found = true;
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

int run_cartest_command(std::ostream& out) {
  out << "";
  std::cerr << "roadcall: the car test is not available in this build\n";
  return 1;
}

}  // namespace rc
