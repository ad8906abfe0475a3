/*
 * Turns the words of a script into checked numbers and builds the table of commands. expect_number
 * parses by the rule's kind, tests the range and words the error, so number_arg can later reread
 * accepted text without testing it. wait_until_step wraps a condition in a step that is polled
 * until it holds or its time runs out, and make_command_registry gathers the commands of the
 * subsystems.
 */
#include "app/commands.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/engine.hpp"

namespace rc {

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", s);
  return buf;
}

bool parse_number(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars takes no leading plus sign, so one is stepped over here.
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, out);
  // The end test refuses trailing text such as "5x", and isfinite refuses "inf" and "nan", which
  // from_chars accepts.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parse_int(const std::string& text, long long& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::optional<std::string> expect_number(const std::string& text, const NumberRule& rule) {
  double v = 0;
  long long whole = 0;
  const bool ok = rule.whole ? parse_int(text, whole) : parse_number(text, v);
  if (rule.whole) v = static_cast<double>(whole);
  if (ok && v >= rule.min && v <= rule.max) return std::nullopt;
  return std::string("bad number for ") + rule.what + ": '" + text + "' (expected " +
         (rule.whole ? "a whole number" : "a number") + " from " + seconds_text(rule.min) + " to " + seconds_text(rule.max) + ")";
}

std::optional<std::string> expect_number(const std::string& text, const char* what) {
  NumberRule rule = numbers::value;
  rule.what = what;
  return expect_number(text, rule);
}

double number_arg(const std::string& text) {
  double v = 0;
  parse_number(text, v);
  return v;
}



Step wait_until_step(std::function<bool(RunContext&, std::string&)> condition, double within, std::string what) {
  double deadline = -1.0;
  return [=](RunContext& ctx) mutable -> StepResult {
    const double now = ctx.engine.time().unscaled_time();
    // The clock starts at the first call, not when the script is read. The condition is tested
    // before the deadline, so a wait of 0 s still gets one try.
    if (deadline < 0.0) deadline = now + within;
    std::string got;
    if (condition(ctx, got)) return StepResult::ok();
    if (now >= deadline - 1e-9) return StepResult::fail("expected " + what + " within " + seconds_text(within) + " s, got " + got);
    return StepResult::wait();
  };
}

CommandRegistry make_command_registry() {
  CommandRegistry registry;
  register_core_commands(registry);
  register_driving_commands(registry);
  register_ad_commands(registry);
  register_autopilot_commands(registry);
  register_record_commands(registry);
  register_autoplay_commands(registry);
  register_place_commands(registry);
  return registry;
}

}  // namespace rc
