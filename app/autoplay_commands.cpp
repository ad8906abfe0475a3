// The autoplay's bookkeeping: each level's JSON line on stdout and the summary. Wall times go to
// stdout only, never to the engine log, so logs of two plays stay comparable.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;
using WallClock = std::chrono::steady_clock;

// One tally is shared by the four commands. The mode, level and start times belong to the level
// last started or skipped, while the totals and run_start span the whole run.
struct AutoplayTally {
  std::string mode;
  std::string level;
  double game_start = 0.0;
  WallClock::time_point wall_start;
  // Set when the tally is made, during command registration, so the summary's wall time also
  // covers whatever runs before the first level.
  WallClock::time_point run_start = WallClock::now();
  double game_total = 0.0;
  int won = 0;
  int skipped = 0;
};

// The steady clock keeps a change of the system's time from distorting a measurement.
double seconds_since(WallClock::time_point t) { return std::chrono::duration<double>(WallClock::now() - t).count(); }

// The level is written without quotes, so its text must be a number for the line to be JSON. The
// strings are not escaped, and a line is cut at 255 characters.
void print_level(const AutoplayTally& t, const char* result, double game_s, double wall_s, int coins, int cash) {
  char line[256];
  std::snprintf(line, sizeof line,
                "{\"mode\": \"%s\", \"level\": %s, \"result\": \"%s\", \"game_time_s\": %.2f, \"wall_time_s\": %.3f, "
                "\"coins\": %d, \"cash\": %d}",
                t.mode.c_str(), t.level.c_str(), result, game_s, wall_s, coins, cash);
  // endl flushes, so a reader of stdout sees each level as soon as it is reported.
  std::cout << line << std::endl;
}

}  // namespace

void register_autoplay_commands(CommandRegistry& r) {
  // Each command holds a copy of this pointer, which keeps the tally alive after registration
  // returns.
  auto tally = std::make_shared<AutoplayTally>();
  r.add("autoplay-start", {2, 2, "autoplay-start MODE LEVEL", nullptr, [tally](const Args& a) -> Step {
                             // The arguments are captured by value because the step runs later,
                             // when the caller's list may be gone.
                             return [tally, a](RunContext& ctx) {
                               tally->mode = a[0];
                               tally->level = a[1];
                               tally->game_start = ctx.engine.time().unscaled_time();
                               tally->wall_start = WallClock::now();
                               return StepResult::ok();
                             };
                           }});
  r.add("autoplay-report", {0, 0, "autoplay-report", nullptr, [tally](const Args&) -> Step {
                              return [tally](RunContext& ctx) {
                                // Needs an earlier autoplay-start, whose times it subtracts:
                                // started at 12.5 and reported at 60.0, a level took 47.50
                                // seconds.
                                const double game_s = ctx.engine.time().unscaled_time() - tally->game_start;
                                tally->game_total += game_s;
                                // Running this command is itself the win, so a script must place
                                // it after its wait for the level's end.
                                ++tally->won;
                                // Coins and cash are the balances at this moment, not what the
                                // level earned.
                                print_level(*tally, "won", game_s, seconds_since(tally->wall_start), ctx.engine.prefs().get_int("coins"),
                                            ctx.engine.prefs().get_int("Cash"));
                                return StepResult::ok();
                              };
                            }});
  r.add("autoplay-skip", {2, 2, "autoplay-skip MODE LEVEL", nullptr, [tally](const Args& a) -> Step {
                            return [tally, a](RunContext& ctx) {
                              // Mode and level are replaced so that the line names the skipped
                              // level. The start times and the game total stay as they were, so a
                              // skip adds no play time.
                              tally->mode = a[0];
                              tally->level = a[1];
                              ++tally->skipped;
                              print_level(*tally, "not played", 0.0, 0.0, ctx.engine.prefs().get_int("coins"), ctx.engine.prefs().get_int("Cash"));
                              return StepResult::ok();
                            };
                          }});
  r.add("autoplay-summary", {0, 0, "autoplay-summary", nullptr, [tally](const Args&) -> Step {
                               return [tally](RunContext& ctx) {
                                 char line[256];
                                 std::snprintf(line, sizeof line,
                                               "{\"summary\": true, \"won\": %d, \"not_played\": %d, \"game_time_s\": %.2f, "
                                               "\"wall_time_s\": %.3f, \"coins\": %d, \"cash\": %d}",
                                               tally->won, tally->skipped, tally->game_total, seconds_since(tally->run_start),
                                               ctx.engine.prefs().get_int("coins"), ctx.engine.prefs().get_int("Cash"));
                                 // Printed before the verdict, so the totals appear even when the
                                 // step goes on to fail over skipped levels.
                                 std::cout << line << std::endl;
                                 // A level the bot could not play is no win.
                                 if (tally->skipped > 0)
                                   return StepResult::fail("autoplay: " + std::to_string(tally->skipped) + " of the levels asked for are not played by the bot yet");
                                 return StepResult::ok();
                               };
                             }});
}

}  // namespace rc
