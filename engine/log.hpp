#pragma once
// The engine's log: the last lines are kept for the script runner's `expect log`, every line is
// mirrored to an optional file, and warnings and errors go to stderr.
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace rc {

enum class LogLevel { info, warning, error };

class Log {
 public:
  // Some scripts write a line every frame, so memory keeps a bounded tail; the file keeps all.
  static constexpr std::size_t kKeptLines = 10000;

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
  // Why the log file lost lines (said once on stderr when it happened); empty while it is fine.
  const std::string& file_error() const { return file_error_; }
  // Echo info lines to stdout too (the headless tour and verbose runs).
  void set_echo_info(bool echo) { echo_info_ = echo; }
  void set_quiet(bool quiet) { quiet_ = quiet; }

  // The last kKeptLines lines.
  const std::deque<std::string>& lines() const { return lines_; }
  // Searches the kept lines from line number from_line on (numbers count every line written).
  bool contains(std::string_view text, std::size_t from_line = 0) const;
  // Lines written so far, kept or not.
  std::size_t size() const { return dropped_ + lines_.size(); }

 private:
  void to_file(std::string_view prefix, std::string_view text);

  std::deque<std::string> lines_;
  std::size_t dropped_ = 0;
  std::ofstream file_;
  std::string file_path_;
  std::string file_error_;
  bool echo_info_ = false;
  bool quiet_ = false;
};

}  // namespace rc
