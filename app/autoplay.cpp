/*
 * Turns command-line words into a list of levels, and that list into one scenario script. The
 * parser limits each number to the size of its level table, which the script builders rely on when
 * they index with n - 1. Each level's script starts from the main menu and, if it leaves it, ends
 * by waiting for it again, so the pieces can be joined in any order. The saved state is built from
 * the same tables.
 */
#include "app/autoplay.hpp"

#include <charconv>

#include "app/mission_plays.hpp"
#include "content/parking_levels.hpp"

namespace rc {

namespace {

int mission_count() { return static_cast<int>(mission_plays().size()); }

// Any mode but "parking" counts as missions, so the parser checks the mode's name before it asks
// for the count.
int level_count(const std::string& mode) { return mode == "parking" ? static_cast<int>(parking_levels().size()) : mission_count(); }

void add_mode(std::vector<AutoplayLevel>& out, const std::string& mode) {
  for (int n = 1; n <= level_count(mode); ++n) out.push_back({.mode = mode, .level = n});
}

std::string parking_level_script(int n) {
  const std::string level = std::to_string(n);
  std::string s;
  s += "press gui.OnGarrage\nwait 0.5\npress gui.next\npress gui.SelectParking\n";
  s += "press gui.SelectParkingLevel " + level + "\n";
  s += "wait-until scene \"SampleScene 2\" within 10\nframes 2\n";
  s += "autoplay-start parking " + level + "\n";
  s += "press Gamemanager.SkipCameraAnim\n";
  // One drive is written per star, all before the destination: a level with three stars gets three
  // "drive-to star" lines.
  const std::size_t stars = parking_levels()[static_cast<std::size_t>(n - 1)].stars.size();
  for (std::size_t i = 0; i < stars; ++i) s += "drive-to star within 60\n";
  s += "drive-to Destination within 90\n";
  s += "wait-until log \"Level Completed Was ==== " + level + "\" within 3\n";
  s += "autoplay-report\n";
  s += "call Gamemanager.clickHome\nwait-until scene MainMenu within 20\nframes 1\n";
  return s;
}

std::string mission_script(int n) {
  const MissionPlay& play = mission_plays()[static_cast<std::size_t>(n - 1)];
  const std::string level = std::to_string(n);
  // A mission without winning steps is recorded as skipped without any button press, so the script
  // is still in the menu for the next level.
  if (play.win_steps.empty()) return "autoplay-skip missions " + level + "\n";
  std::string s;
  s += "press gui.OnGarrage\nwait 0.5\npress gui.next\npress gui.SelectCareer\n";
  s += "press gui.SelectLevel " + level + "\n";
  s += "wait-until scene \"SampleScene 1\" within 20\nframes 1\n";
  s += "autoplay-start missions " + level + "\n";
  s += "wait 1.3\npress GameManager.Instruction_Next\npress VehicleController.StartEngine\nwait 1.1\n";
  s += play.win_steps;
  // The wait must come before autoplay-report, which counts a win without checking for one.
  s += "wait-until GameManager.CompletePanel active within 10\n";
  s += "autoplay-report\n";
  s += "press GameManager.home\nwait-until scene MainMenu within 20\nframes 1\n";
  return s;
}

}  // namespace

std::optional<std::vector<AutoplayLevel>> parse_autoplay_levels(const std::vector<std::string>& words, std::string& error) {
  std::vector<AutoplayLevel> out;
  for (const std::string& w : words) {
    if (w == "all") {
      add_mode(out, "missions");
      add_mode(out, "parking");
    } else if (w == "missions" || w == "parking") {
      add_mode(out, w);
    } else {
      const auto colon = w.find(':');
      const std::string mode = w.substr(0, colon);
      int n = 0;
      // Without a colon first equals last, so nothing is parsed and the word is refused below.
      const char* first = w.data() + (colon == std::string::npos ? w.size() : colon + 1);
      const char* last = w.data() + w.size();
      const auto [p, ec] = std::from_chars(first, last, n);
      // Requiring p to reach last refuses trailing text such as "parking:12x"; ec catches a
      // missing number, as in "missions:", and one too large for an int.
      if (colon == std::string::npos || (mode != "missions" && mode != "parking") || ec != std::errc() || p != last || first == last) {
        error = "--autoplay: expected all, missions, parking or MODE:LEVEL (missions:3, parking:12), got '" + w + "'";
        return std::nullopt;
      }
      if (n < 1 || n > level_count(mode)) {
        error = "--autoplay: " + mode + " has levels 1 to " + std::to_string(level_count(mode)) + ", got " + std::to_string(n);
        return std::nullopt;
      }
      // Repeats are kept, in the order given: "parking:3 parking" plays level 3 twice.
      out.push_back({.mode = mode, .level = n});
    }
  }
  return out;
}

std::string autoplay_script(const std::vector<AutoplayLevel>& levels) {
  std::string s = "ads all nofill\nwait-until scene MainMenu within 30\nframes 1\n";
  for (const AutoplayLevel& l : levels) {
    if (l.mode == "parking") {
      s += parking_level_script(l.level);
    } else {
      s += mission_script(l.level);
    }
  }
  s += "autoplay-summary\nquit\n";
  return s;
}

// The counts come from the level tables, so a level added there is opened here too.
std::string autoplay_saved_state() {
  return "{\n  \"LevelCompleted\": " + std::to_string(mission_count()) + ",\n  \"LevelCompletedparking\": " +
         std::to_string(parking_levels().size()) + ",\n  \"Privacy\": 1\n}\n";
}

}  // namespace rc
