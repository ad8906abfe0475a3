#pragma once
// The engine's log: every line is kept for the script runner's `expect log`, mirrored to an
// optional file, and warnings and errors go to stderr.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class LogLevel { info, warning, error };

class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(LogLevel::info, text); }
  void warning(std::string_view text) { write(LogLevel::warning, text); }
  void error(std::string_view text) { write(LogLevel::error, text); }
  void write(LogLevel level, std::string_view text);
  // To the log file only: never matched by `expect log`, so a script's echo of its own
  // commands cannot satisfy its own expectations.
  void trace(std::string_view text);

  // Mirrors every line to this file from now on; false when it cannot be opened.
  bool open_file(const std::string& path);
  // Echo info lines to stdout too (the headless tour and verbose runs).
  void set_echo_info(bool echo) { echo_info_ = echo; }
  void set_quiet(bool quiet) { quiet_ = quiet; }

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text, std::size_t from_line = 0) const;
  std::size_t size() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::ofstream file_;
  bool echo_info_ = false;
  bool quiet_ = false;
};

}  // namespace rc
