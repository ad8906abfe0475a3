#pragma once
// Runs a checked script against the live game, one step before each frame.
#include <string>

#include "app/commands.hpp"
#include "app/script.hpp"

namespace rc {

class ScriptRunner {
 public:
  ScriptRunner(Scenario script, const CommandRegistry& registry) : script_(std::move(script)), registry_(&registry) {}

  // Runs commands until one needs frames (running), the script ends (done) or one fails.
  StepState before_frame(RunContext& context);
  // "FILE:LINE: expected ..., got ..." after a failure.
  const std::string& failure() const { return failure_; }
  bool finished() const { return finished_; }

 private:
  Scenario script_;
  const CommandRegistry* registry_;
  std::size_t next_ = 0;
  Step current_;
  std::size_t current_line_ = 0;
  std::string failure_;
  bool finished_ = false;
};

}  // namespace rc
