/*
 * Moves a script forward from the frame loop and keeps the unfinished command between calls.
 * Commands that finish at once run back to back in one call; one that reports running is asked
 * again on the next call.
 */
#include "app/runner.hpp"

#include <iostream>

#include "engine/engine.hpp"

namespace rc {

StepState ScriptRunner::before_frame(RunContext& context) {
  // A failure text starts with the line's place and so is never empty, which lets it tell failed
  // from done.
  if (finished_) return failure_.empty() ? StepState::done : StepState::failed;
  for (;;) {
    if (context.quit) {
      finished_ = true;
      return StepState::done;
    }
    if (!current_) {
      if (next_ >= script_.lines.size()) {
        finished_ = true;
        return StepState::done;
      }
      current_line_ = next_++;
      const ScriptLine& line = script_.lines[current_line_];
      // Used without a null test: parse_script_text drops empty lines and refuses unknown
      // commands, so the script must have been checked against this same registry.
      const CommandSpec* spec = registry_->find(line.words[0]);
      const std::vector<std::string> args(line.words.begin() + 1, line.words.end());
      std::string text;
      for (const auto& w : line.words) text += (text.empty() ? "" : " ") + w;
      context.engine.log().trace("script " + line.where() + ": " + text);
      if (context.echo_steps) std::cout << "step: " << text << std::endl;
      current_ = spec->make(args);
    }
    StepResult r;
    try {
      r = current_(context);
    } catch (const std::exception& e) {
      r = StepResult::fail(e.what());
    }
    if (r.state == StepState::running) return StepState::running;
    current_ = nullptr;
    if (r.state == StepState::failed) {
      failure_ = script_.lines[current_line_].where() + ": " + r.message;
      finished_ = true;
      return StepState::failed;
    }
  }
}

}  // namespace rc
