#pragma once
#include <ostream>
#include <string>

namespace rc {
// `--bench [NAME]`: one JSON object a line per figure; 2 for an unknown name.
int run_benches(const std::string& name, std::ostream& out);
// `--cartest`.
int run_cartest_command(std::ostream& out);
}  // namespace rc
