#include "engine/log.hpp"

#include <iostream>

namespace rc {

void Log::write(LogLevel level, std::string_view text) {
  lines_.emplace_back(text);
  const char* prefix = level == LogLevel::error ? "error: " : level == LogLevel::warning ? "warning: " : "";
  if (file_.is_open()) {
    file_ << prefix << text << '\n';
    file_.flush();
  }
  if (quiet_) return;
  if (level != LogLevel::info) {
    std::cerr << prefix << text << '\n';
  } else if (echo_info_) {
    std::cout << text << '\n';
  }
}

void Log::trace(std::string_view text) {
  if (file_.is_open()) {
    file_ << text << '\n';
    file_.flush();
  }
}

bool Log::open_file(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

bool Log::contains(std::string_view text, std::size_t from_line) const {
  for (std::size_t i = from_line; i < lines_.size(); ++i) {
    if (lines_[i].find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace rc
