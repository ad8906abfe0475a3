#pragma once
// `--autoplay LEVELS`: a bot plays levels through the real game as a player would, from the
// menu's buttons to each level's car, driven by the autopilot. The play is a scenario script
// made from the level tables, so it runs through the same runner as every test.
#include <optional>
#include <string>
#include <vector>

namespace rc {

struct AutoplayLevel {
  std::string mode;  // "parking" or "missions"
  int level = 0;
  bool operator==(const AutoplayLevel&) const = default;
};

// The levels the words name (all, missions, parking, MODE:LEVEL); a reason when a word names
// none. No words: the demo tour.
std::optional<std::vector<AutoplayLevel>> parse_autoplay_levels(const std::vector<std::string>& words, std::string& error);
// The script that plays them in order, reporting each level as one JSON line on stdout.
std::string autoplay_script(const std::vector<AutoplayLevel>& levels);
// The saved state the play starts from: the policy accepted and every level open.
std::string autoplay_saved_state();

}  // namespace rc
