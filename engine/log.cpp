/*
 * Keeps a bounded tail of lines in memory and passes text on to the log file and, depending on
 * level and settings, to the console. Traced lines go to the file alone. After a failed file write
 * no more is written there until open_file clears the error.
 */
#include "engine/log.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace rc {

void Log::write(LogLevel level, std::string_view text) {
  if (lines_.size() >= kKeptLines) {
    lines_.pop_front();
    ++dropped_;
  }
  lines_.emplace_back(text);
  const char* prefix = level == LogLevel::error ? "error: " : level == LogLevel::warning ? "warning: " : "";
  to_file(prefix, text);
  if (quiet_) return;
  if (level != LogLevel::info) {
    std::cerr << prefix << text << '\n';
  } else if (echo_info_) {
    std::cout << text << '\n';
  }
}

void Log::trace(std::string_view text) { to_file("", text); }

void Log::to_file(std::string_view prefix, std::string_view text) {
  if (!file_.is_open() || !file_error_.empty()) return;
  // Cleared first, so that a stale code from an earlier call is not reported as the reason.
  errno = 0;
  file_ << prefix << text << '\n';
  file_.flush();
  if (file_) return;
  const int err = errno;
  file_error_ = "cannot write the log file " + file_path_ + (err != 0 ? std::string(": ") + std::strerror(err) : std::string()) +
                "; its later lines are lost";
  std::cerr << "roadcall: " << file_error_ << '\n';
}

bool Log::open_file(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  file_path_ = path;
  file_error_.clear();
  return file_.is_open();
}

bool Log::contains(std::string_view text, std::size_t from_line) const {
  // Turns a line number into an index of the kept tail: with 500 lines dropped, 700 becomes 200,
  // and 300 starts at 0.
  for (std::size_t i = from_line > dropped_ ? from_line - dropped_ : 0; i < lines_.size(); ++i) {
    if (lines_[i].find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace rc
