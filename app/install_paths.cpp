/*
 * Finds data files and fonts by looking beside the running program first, then in shared system
 * folders or the source tree, with disk checks that report errors through an error_code instead of
 * throwing.
 */
#include "app/install_paths.hpp"

#include <cstdlib>
#include <sstream>
#include <system_error>
#include <vector>

namespace rc {

namespace {

std::vector<std::filesystem::path> share_dirs() {
  std::vector<std::filesystem::path> dirs;
  const auto exe = executable_dir();
  // For a program at /opt/rc/bin/roadcall, executable_dir() is /opt/rc/bin, so this adds
  // /opt/rc/share.
  if (!exe.empty()) dirs.push_back(exe.parent_path() / "share");
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to these two folders; empty parts, as in a::b, are
  // skipped below.
  std::stringstream list(xdg && *xdg ? xdg : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');)
    if (!dir.empty()) dirs.emplace_back(dir);
  return dirs;
}

}  // namespace

std::filesystem::path executable_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path data_file(const std::string& name) {
  const auto exe = executable_dir();
  if (!exe.empty()) {
    const auto installed = exe.parent_path() / "share" / "roadcall" / name;
    std::error_code ec;
    if (std::filesystem::exists(installed, ec)) return installed;
  }
  return std::filesystem::path(ROADCALL_SOURCE_DIR) / "content" / name;
}

std::string font_dir() {
  for (const auto& share : share_dirs()) {
    const auto dir = share / "fonts" / "truetype" / "dejavu";
    std::error_code ec;
    if (std::filesystem::exists(dir / "DejaVuSans.ttf", ec)) return dir.string();
  }
  return "/usr/share/fonts/truetype/dejavu";
}

}  // namespace rc
