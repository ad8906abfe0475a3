#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace rc {
// `roadcall prefs list | get KEY | set KEY int|float|string VALUE | reset` on a data dir.
int run_prefs_command(const std::filesystem::path& data_dir, const std::vector<std::string>& args);
}  // namespace rc
