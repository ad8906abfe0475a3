#pragma once
// Where the program's data lives: under share/roadcall beside the installed program's bin/, or
// in the source tree for a program run from its build folder.
#include <filesystem>
#include <string>

namespace rc {
// The folder of the running program; empty when the system does not say.
std::filesystem::path executable_dir();
// The installed copy of a data file when there is one, else the source tree's content/ copy.
std::filesystem::path data_file(const std::string& name);
// The first folder holding DejaVuSans.ttf among the data dirs a desktop searches (the prefix's
// share/ first, then XDG_DATA_DIRS), else the Debian location.
std::string font_dir();
}  // namespace rc
