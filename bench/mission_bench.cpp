// The mission levels' speed targets, one case per level: building "SampleScene 1" and starting
// the level (at most 50 ms), and a headless run of the level won its own way, the driver of the
// plays table included (at least 100 times faster than real time; a city frame at most 0.15 ms,
// the scene's build inside it). Each line names its level.
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/bench_engine.hpp"
#include "app/commands.hpp"
#include "app/mission_plays.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {
namespace {

constexpr float frame = 1.0f / 60.0f;

struct MissionRun {
  BenchEngine b;
  Engine& e = *b.engine;
  MissionRun() {
    b.log->set_quiet(true);
    PhysicsWorld::of(e);
    register_scenes(e);
    b.prefs->set_int(key::Mode, mode_missions);
  }
  void start(int level, int car) {
    b.prefs->set_int(key::Level, level);
    b.prefs->set_int(key::Cars, car);
    e.load_scene_now("SampleScene 1");
    e.step_frame(frame);
  }
};

void BM_MissionLevelStart(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  MissionRun run;
  for (auto _ : state) run.start(level, 0);
  state.counters["objects"] = static_cast<double>(run.e.object_count());
  state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_MissionLevelStart)->DenseRange(1, mission_level_count)->Unit(benchmark::kMillisecond);

void BM_MissionLevelDrive(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const MissionPlay* play = nullptr;
  for (const MissionPlay& p : mission_plays())
    if (p.level == level) play = &p;
  const CommandRegistry reg = make_command_registry();
  double simulated = 0.0, wall = 0.0;
  int frames_total = 0;
  bool completed = play != nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    MissionRun run;
    run.b.prefs->set_int(key::Privacy, 1);
    run.b.prefs->set_int(key::Level, level);
    run.b.prefs->set_int(key::LevelCompleted, level);
    Scenario script;
    std::vector<std::string> errors;
    if (!play || !parse_script_text(mission_play_script(*play, true), "play.txt", reg, script, errors)) {
      completed = false;
      state.ResumeTiming();
      continue;
    }
    ScriptRunner runner(std::move(script), reg);
    RunContext ctx{run.e, *run.b.prefs, {}};
    state.ResumeTiming();
    // The level's own way to win, as the autoplay plays it: the scene start, the driver and all.
    const auto t0 = std::chrono::steady_clock::now();
    int frames = 0;
    StepState step = StepState::running;
    for (; frames < 60 * 900; ++frames) {
      step = runner.before_frame(ctx);
      if (step != StepState::running) break;
      run.e.step_frame(frame);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += frames * static_cast<double>(frame);
    frames_total += frames;
    completed = completed && step == StepState::done && runner.failure().empty();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = simulated / n;
  state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["frame_ms"] = frames_total > 0 ? wall * 1000.0 / frames_total : 0.0;
  state.SetLabel("level " + std::to_string(level) + (completed ? "" : " NOT COMPLETED"));
}
BENCHMARK(BM_MissionLevelDrive)->DenseRange(1, mission_level_count)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rc
