#pragma once
// The scenario-script language: every command is checked when the file is read (before anything
// runs), then runs as a step that may take frames. Each subsystem registers its own commands.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc {

class Engine;
class Prefs;

struct ScriptLine {
  std::string file;
  int line = 0;
  std::vector<std::string> words;  // words[0] is the command
  std::string where() const { return file + ":" + std::to_string(line); }
};

// What a running command can reach.
struct RunContext {
  Engine& engine;
  Prefs& prefs;
  // Writes exactly what is on screen to a PNG; empty when there is no frontend.
  std::function<bool(const std::string& path, std::string& error)> screenshot;
  bool quit = false;
  bool echo_steps = false;  // print each command as it starts (the demo tour)
  // A step that cannot run here (a screenshot with nothing rendered) ends the run as skipped:
  // neither a pass that checked nothing nor a fault of the game.
  bool skipped = false;
};

enum class StepState { running, done, failed };
struct StepResult {
  StepState state = StepState::done;
  std::string message;  // for failed: "expected ..., got ..."
  static StepResult ok() { return {}; }
  static StepResult wait() { return {StepState::running, {}}; }
  static StepResult fail(std::string m) { return {StepState::failed, std::move(m)}; }
};

// Called before each frame until it is no longer running.
using Step = std::function<StepResult(RunContext&)>;

struct CommandSpec {
  int min_args = 0;
  int max_args = 0;
  std::string usage;  // e.g. "frames N"
  // Extra checks of the arguments at read time; returns an error text or nothing.
  std::function<std::optional<std::string>(const std::vector<std::string>& args)> check;
  std::function<Step(const std::vector<std::string>& args)> make;
};

class CommandRegistry {
 public:
  void add(std::string name, CommandSpec spec) { commands_[std::move(name)] = std::move(spec); }
  const CommandSpec* find(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, CommandSpec>& all() const { return commands_; }
  // `expect KIND ...` forms that other subsystems add (e.g. `expect ad`); args exclude KIND.
  void add_expect(std::string kind, CommandSpec spec) { expects_[std::move(kind)] = std::move(spec); }
  const CommandSpec* find_expect(const std::string& kind) const {
    auto it = expects_.find(kind);
    return it == expects_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, CommandSpec> commands_;
  std::map<std::string, CommandSpec> expects_;
};

// Argument checks shared by the command files.
bool parse_number(const std::string& text, double& out);
bool parse_int(const std::string& text, long long& out);

// The one rule for every number a script gives: finite, and inside the range its meaning
// allows, checked when the script is read. Durations and counts are never negative, and none
// runs longer than a day of game time, so a typo cannot make a run last for ever.
struct NumberRule {
  const char* what;
  double min;
  double max;
  bool whole = false;  // counts
};
namespace numbers {
inline constexpr NumberRule seconds{.what = "seconds", .min = 0.0, .max = 86400.0};
inline constexpr NumberRule frames{.what = "frames", .min = 0.0, .max = 86400.0 * 60.0, .whole = true};
inline constexpr NumberRule tolerance{.what = "within", .min = 0.0, .max = 1e6};
inline constexpr NumberRule days{.what = "days", .min = 0.0, .max = 3650.0};
inline constexpr NumberRule hours{.what = "hours", .min = 0.0, .max = 24.0 * 3650.0};
// Any other number: a value to compare or set.
inline constexpr NumberRule value{.what = "value", .min = -1e9, .max = 1e9};
}  // namespace numbers
std::optional<std::string> expect_number(const std::string& text, const NumberRule& rule);
// A plain value under the rule numbers::value, named `what` in the message.
std::optional<std::string> expect_number(const std::string& text, const char* what);
// The value of an argument expect_number accepted.
double number_arg(const std::string& text);

// Runs frames until `condition` holds, failing after `within` seconds of unscaled time with
// "expected WHAT within S s, got GOT" (the condition sets got to what it saw).
Step wait_until_step(std::function<bool(RunContext&, std::string& got)> condition, double within, std::string what);
std::string seconds_text(double s);

// The registration functions of each subsystem's commands; app/commands.cpp calls them all.
void register_core_commands(CommandRegistry& registry);
void register_driving_commands(CommandRegistry& registry);
void register_ad_commands(CommandRegistry& registry);
void register_autopilot_commands(CommandRegistry& registry);
void register_record_commands(CommandRegistry& registry);
void register_autoplay_commands(CommandRegistry& registry);
void register_place_commands(CommandRegistry& registry);
CommandRegistry make_command_registry();

}  // namespace rc
