/*
 * Runs one game session from the parsed options to the exit status. It first settles the script,
 * seed and clock, from the options, a recording or generated autoplay text, then locks a data dir
 * and builds prefs, engine and frontend on top of it. Each pass of the loop lets the script act,
 * polls the frontend, steps the engine and renders, with recorder and replayer called at fixed
 * points between. Bad input ends the run early with status 2, before the loop starts. Leaving the
 * loop always leads through the same closing steps, which finish the recording or replay and flush
 * the prefs.
 */
#include "app/game_app.hpp"

#include <csignal>
#include <iostream>

#include "app/autoplay.hpp"
#include "app/commands.hpp"
#include "app/install_paths.hpp"
#include "app/platform_setup.hpp"
#include "app/record_session.hpp"
#include "app/runner.hpp"
#include "content/scenes.hpp"
#include "engine/data_dir.hpp"
#include "engine/engine.hpp"
#include "engine/file_read.hpp"
#include "engine/prefs.hpp"
#include "frontend/frontend.hpp"

namespace rc {

namespace {

// What test runners read as "skipped".
constexpr int kSkippedStatus = 77;

// The signal that asked the run to stop, or 0.
volatile std::sig_atomic_t stop_signal = 0;
// A signal handler may do little more than store to such a flag. The loop reads it once a frame,
// so a stopped run still finishes its recording and flushes its prefs.
void on_stop_signal(int sig) { stop_signal = sig; }

// Needs at least one word in every script line. It must be asked before the script is moved into
// the runner.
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
  // Autoplay with levels generates its script; without levels it falls back to a script file,
  // unless the options already name one.
  const bool bot = options.autoplay && !options.autoplay_levels.empty();
  if (options.autoplay && !bot && script_path.empty()) script_path = autoplay_script_path();
  std::unique_ptr<SessionReplayer> replayer;
  std::uint64_t seed = options.seed;
  std::optional<DateTime> now = options.now;
  if (!options.replay_file.empty()) {
    Recording recording;
    std::string error;
    if (!read_recording(options.replay_file, recording, error)) {
      std::cerr << "roadcall: " << error << "\n";
      return 2;
    }
    // The recorded clock and seed replace those from the options, so a replay starts from the
    // recorded values.
    now = parse_date_time(recording.now);
    if (!now) {
      std::cerr << "roadcall: " << options.replay_file << ": damaged clock '" << recording.now << "'\n";
      return 2;
    }
    seed = recording.seed;
    // Parsed from the text inside the recording, so later edits to the script file do not alter
    // the replay. The path is set only as a name; the branch that reads from disk is skipped when
    // there is a replayer.
    if (!recording.script.empty()) {
      std::vector<std::string> errors;
      if (!parse_script_text(recording.script, recording.script_name, registry, script, errors)) {
        for (const auto& e : errors) std::cerr << e << "\n";
        return 2;
      }
      script_path = recording.script_name;
    }
    // The recording is moved away here, so seed, clock and script must be taken from it before
    // this line.
    replayer = std::make_unique<SessionReplayer>(std::move(recording));
  }
  std::string script_text;
  if (bot) {
    std::string error;
    const auto levels = parse_autoplay_levels(options.autoplay_levels, error);
    if (!levels) {
      std::cerr << "roadcall: " << error << "\n";
      return 2;
    }
    script_text = autoplay_script(*levels);
    std::vector<std::string> errors;
    if (!parse_script_text(script_text, "autoplay", registry, script, errors)) {
      for (const auto& e : errors) std::cerr << e << "\n";
      return 2;
    }
  } else if (!script_path.empty() && !replayer) {
    std::vector<std::string> errors;
    if (!read_script(script_path, registry, script, errors)) {
      for (const auto& e : errors) std::cerr << e << "\n";
      return 2;
    }
    // The text is needed only for the recorder to store; the script itself is already parsed.
    if (!options.record_file.empty()) script_text = read_regular_file(script_path, kMaxScriptBytes).text;
  }

  ReplayDataDir replay_dir;
  if (bot) {
    std::string error;
    if (!replay_dir.prepare(options.data_dir, autoplay_saved_state(), "--autoplay", error)) {
      std::cerr << "roadcall: " << error << "\n";
      return 2;
    }
  } else if (replayer) {
    std::string error;
    if (!replay_dir.prepare(options.data_dir, replayer->recording().saved_state, "--replay", error)) {
      std::cerr << "roadcall: " << error << "\n";
      return 2;
    }
  }
  const std::filesystem::path data_dir = replayer || bot       ? replay_dir.path()
                                         : options.data_dir.empty() ? default_data_dir()
                                                                    : std::filesystem::path(options.data_dir);
  std::string lock_error;
  // Taken before the prefs are opened, because the lock also decides whether they may write.
  auto lock = DataDirLock::acquire(data_dir, lock_error);
  if (!lock) {
    std::cerr << "roadcall: " << lock_error << "\n";
    return 1;
  }
  if (!lock->writable())
    log.warning("the data dir " + data_dir.string() + " is read-only: playing without saving progress or settings");
  // Must be read before play begins, so that the recording holds the state the run started from.
  const std::string saved_state = options.record_file.empty() ? std::string() : saved_state_text(data_dir);
  Prefs prefs(data_dir, log, lock->writable() ? Prefs::Access::read_write : Prefs::Access::read_only);
  Engine engine(log, prefs, Clock(now));
  // Seeded before the first scene loads, so draws made while loading already come from this seed.
  engine.random().seed(seed);
  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record_file.empty()) {
    std::string error;
    recorder = SessionRecorder::open(options.record_file,
                                     {.seed = seed, .now = date_time_text(engine.clock().local_now()), .script_name = script_path,
                                      .script = script_text, .saved_state = saved_state, .frames = {}, .end_digest = {}},
                                     error);
    if (!recorder) {
      std::cerr << "roadcall: " << error << "\n";
      return 2;
    }
  }

  FrontendOptions fo;
  fo.width = options.width;
  fo.height = options.height;
  fo.fit_to_display = !options.window_given;
  fo.fullscreen = options.fullscreen;
  fo.headless = options.headless;
  fo.font_dir = font_dir();
  fo.screenshots = script_takes_screenshots(script);
  std::string notice;
  const std::unique_ptr<Frontend> frontend = Frontend::open(engine, fo, notice);
  if (!notice.empty()) std::cerr << "roadcall: " << notice << "\n";
  // Asks the frontend rather than the options, as the frontend has the last word on whether it
  // runs headless.
  engine.set_headless(frontend->headless());
  log.set_echo_info(options.autoplay && !bot);
  // The bot's stdout is its JSON lines; the game's own complaints (an ad that did not fill) stay in the log file.
  if (bot) log.set_quiet(true);

  install_platform(engine);
  register_scenes(engine);
  // Takes the first registered scene, so register_scenes has to come before it.
  engine.load_scene_now(engine.scenes().name_of(0));

  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);

  RunContext context{engine, prefs, {}};
  context.echo_steps = options.autoplay && !bot;
  if (frontend->can_screenshot()) {
    context.screenshot = [&](const std::string& path, std::string& error) { return frontend->screenshot(path, error); };
  }
  std::unique_ptr<ScriptRunner> runner;
  // A named script with no lines still gets a runner. Without one, a headless run would have no
  // script end to stop it.
  if (!script.lines.empty() || !script_path.empty()) runner = std::make_unique<ScriptRunner>(std::move(script), registry);

  int status = 0;
  // A script run without a player ends with its script; a window stays for the player.
  const bool ends_with_script = frontend->headless();
  while (stop_signal == 0 && !engine.app().quit_requested()) {
    if (recorder) recorder->before_script(engine);
    if (runner && !runner->finished()) {
      const StepState s = runner->before_frame(context);
      if (s == StepState::failed) {
        std::cerr << runner->failure() << "\n";
        status = context.skipped ? kSkippedStatus : 1;
        if (context.skipped) std::cerr << "roadcall: the run is skipped: this machine cannot render\n";
        break;
      }
      // With a window and no quit request, the frame carries on after the last script line, and
      // later frames skip the finished runner.
      if (s == StepState::done && (ends_with_script || context.quit)) break;
    } else if (ends_with_script && runner) {
      break;
    }
    if (recorder) recorder->after_script(engine);
    if (replayer) replayer->after_script(engine);
    if (!frontend->poll()) break;
    float dt = frontend->frame_delta();
    // Comes before the recorder and the step, so both use dt as the replayer leaves it. A false
    // result ends the loop before the engine steps.
    if (replayer && !replayer->frame(engine, dt)) break;
    if (recorder) recorder->frame(engine, dt);
    engine.step_frame(dt);
    frontend->render();
    frontend->pace();
  }
  if (recorder) {
    std::string error;
    if (!recorder->finish(engine, error)) {
      std::cerr << "roadcall: " << error << "\n";
      if (status == 0) status = 1;
    }
  }
  // The replay verdict counts only if nothing failed earlier, so it cannot hide a script failure.
  if (replayer && status == 0) status = replayer->finish(engine);
  if (!prefs.flush()) log.error("saved state could not be written at exit");
  // As a shell reports a run the signal ended, so a stopped script never reads as a pass.
  if (stop_signal != 0) return 128 + stop_signal;
  // A log write error turns only a clean result into 1; a 77 for a skipped run stays. A signal has
  // already returned above, for example 130 for SIGINT, which is 128 + 2.
  if (!log.file_error().empty() && status == 0) status = 1;
  return status;
}

}  // namespace rc
