#pragma once
// The script runner over the engine's test scene, stepped at the headless frame time.
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"

namespace rc::testing {

struct RunFixture {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  CommandRegistry reg = make_command_registry();
  RunContext ctx{engine, prefs, {}};
  int frames_run = 0;

  RunFixture() {
    log.set_quiet(true);
    register_scenes(engine);
    engine.load_scene_now("TestScene");
  }
  // Runs the script to its end; the failure text, or empty on success.
  std::string run(const std::string& text, int max_frames = 3000) {
    Scenario s;
    std::vector<std::string> errors;
    if (!parse_script_text(text, "s.txt", reg, s, errors)) return errors.front();
    ScriptRunner runner(std::move(s), reg);
    for (int i = 0; i < max_frames; ++i) {
      const StepState st = runner.before_frame(ctx);
      if (st == StepState::failed) return runner.failure();
      if (st == StepState::done) return {};
      engine.step_frame(1.0f / 60.0f);
      ++frames_run;
    }
    return "did not finish";
  }
};

}  // namespace rc::testing
