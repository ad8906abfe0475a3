#include "app/game_app.hpp"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/commands.hpp"
#include "app/platform_setup.hpp"
#include "app/runner.hpp"
#include "content/scenes.hpp"
#include "engine/data_dir.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "frontend/frontend.hpp"

namespace rc {

namespace {

volatile std::sig_atomic_t stop_requested = 0;
void on_stop_signal(int) { stop_requested = 1; }

bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool script_takes_screenshots(const Scenario& script) {
  for (const auto& l : script.lines)
    if (l.words[0] == "screenshot") return true;
  return false;
}

}  // namespace

int run_game(const Options& options) {
  Log log;
  if (!options.log_file.empty() && !log.open_file(options.log_file)) {
    std::cerr << "roadcall: cannot write the log file " << options.log_file << "\n";
    return 2;
  }

  const CommandRegistry registry = make_command_registry();
  Scenario script;
  std::string script_path = options.script;
  if (options.autoplay && script_path.empty()) script_path = autoplay_script_path();
  if (!script_path.empty()) {
    std::vector<std::string> errors;
    if (!read_script(script_path, registry, script, errors)) {
      for (const auto& e : errors) std::cerr << e << "\n";
      return 2;
    }
  }

  const std::filesystem::path data_dir = options.data_dir.empty() ? default_data_dir() : std::filesystem::path(options.data_dir);
  std::string lock_error;
  auto lock = DataDirLock::acquire(data_dir, lock_error);
  if (!lock) {
    std::cerr << "roadcall: " << lock_error << "\n";
    return 1;
  }
  Prefs prefs(data_dir, log);
  Engine engine(log, prefs, Clock(options.now));
  engine.random().seed(options.seed);

  bool headless = options.headless;
  if (!headless && !has_display()) {
    std::cerr << "roadcall: no display found; running headless\n";
    headless = true;
  }
  std::unique_ptr<Frontend> frontend;
  if (!headless) {
    // An X display and no Wayland one: go straight to X, so no other driver is tried (and
    // prints its own complaints) on the way.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(wayland && *wayland)) setenv("SDL_VIDEODRIVER", "x11", 0);
    FrontendOptions fo;
    fo.width = options.width;
    fo.height = options.height;
    fo.fullscreen = options.fullscreen;
    std::string error;
    frontend = Frontend::create(engine, fo, error);
    if (!frontend) {
      std::cerr << "roadcall: " << error << "; running headless\n";
      headless = true;
    }
  } else if (script_takes_screenshots(script)) {
    // Headless runs render only for the screenshots a script asks for, off screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    FrontendOptions fo;
    fo.width = options.width;
    fo.height = options.height;
    fo.audio = false;
    std::string error;
    frontend = Frontend::create(engine, fo, error);
    if (!frontend) log.warning("screenshots will be skipped: " + error);
  }
  engine.set_headless(headless);
  log.set_echo_info(options.autoplay);

  install_platform(engine);
  register_scenes(engine.scenes());
  engine.load_scene_now(engine.scenes().name_of(0));

  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);

  RunContext context{engine, prefs, {}};
  context.echo_steps = options.autoplay;
  if (frontend) {
    context.screenshot = [&](const std::string& path, std::string& error) {
      if (headless) frontend->render();
      return frontend->screenshot(path, error);
    };
  }
  std::unique_ptr<ScriptRunner> runner;
  if (!script.lines.empty() || !script_path.empty()) runner = std::make_unique<ScriptRunner>(std::move(script), registry);

  int status = 0;
  auto last = std::chrono::steady_clock::now();
  while (!stop_requested && !engine.app().quit_requested()) {
    if (runner && !runner->finished()) {
      const StepState s = runner->before_frame(context);
      if (s == StepState::failed) {
        std::cerr << runner->failure() << "\n";
        status = 1;
        break;
      }
      // A headless script run ends with its script; a window stays for the player.
      if (s == StepState::done && (headless || context.quit)) break;
    } else if (headless && runner) {
      break;
    }
    if (headless) {
      engine.step_frame(1.0f / 60.0f);
      continue;
    }
    if (!frontend->poll()) break;
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
    engine.step_frame(dt);
    frontend->render();
    const int fps = engine.time().target_frame_rate();
    if (fps > 0) {
      const auto budget = std::chrono::duration<double>(1.0 / fps);
      const auto spent = std::chrono::steady_clock::now() - now;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  if (!prefs.flush()) log.error("saved state could not be written at exit");
  return status;
}

}  // namespace rc
