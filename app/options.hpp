#pragma once
// The command line (see the README): parsed once into plain values.
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.hpp"

namespace rc {

struct Options {
  bool headless = false;
  std::string data_dir;  // empty: the default data dir
  std::string script;
  std::string log_file;
  std::optional<DateTime> now;
  std::uint64_t seed = 1;
  int width = 1280;
  int height = 720;
  bool window_given = false;  // --window: that size, even where the screen is smaller
  bool fullscreen = false;
  bool autoplay = false;
  std::vector<std::string> autoplay_levels;  // empty: the demo tour
  std::string record_file;  // --record: what the session receives, frame by frame
  std::string replay_file;
  bool bench = false;
  std::string bench_name;  // empty: every benchmark that can run here
  bool cartest = false;
  // `roadcall prefs ...`
  bool prefs_command = false;
  std::vector<std::string> prefs_args;
};

// 0: run; 2: usage error (printed); -1: help or version printed, exit 0.
int parse_options(int argc, char** argv, Options& out);

}  // namespace rc
