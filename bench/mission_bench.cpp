// The mission levels' speed targets, one case per level: building "SampleScene 1" and starting
// the level (at most 50 ms), and a headless run of the level, the autopilot driving from the
// start marker through the start point to the end point (at least 100 times faster than real
// time; a city frame at most 0.15 ms). Each line names its level.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "app/bench_engine.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "game/missions/Cutscen.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_shared.hpp"
#include "packages/vehicle/autopilot.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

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
  // Drives to the object at `path`; frames run, or -1 when the autopilot gave up.
  int drive_to(const std::string& path) {
    GameObject* car = e.find_with_tag("Player");
    GameObject* goal = e.find(path);
    if (!car || !goal) return -1;
    Autopilot* pilot = car->get<Autopilot>();
    if (!pilot) pilot = &car->add<Autopilot>();
    pilot->drive_to(*goal);
    int frames = 0;
    while (pilot->status == Autopilot::Status::driving && frames < 60 * 180) {
      e.step_frame(frame);
      ++frames;
    }
    return pilot->status == Autopilot::Status::arrived ? frames : -1;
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
  const std::string root = "Levels/Level " + std::to_string(level) + "/";
  double simulated = 0.0, wall = 0.0;
  int frames_total = 0;
  bool completed = true;
  for (auto _ : state) {
    state.PauseTiming();
    MissionRun run;
    run.start(level, 2);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    GameManager& gm = run.e.session().get<GameManagerShared>().Instance.get();
    gm.Instruction_Next();
    run.e.find_with_tag("Player")->get<VehicleController>()->engine_running = true;
    int frames = run.drive_to(root + "StartPoint");
    for (int i = 0; i < 5; ++i, ++frames) run.e.step_frame(frame);
    if (Cutscen* cut = run.e.component<Cutscen>()) cut->skip();
    const int second = run.drive_to(root + "EndPoint");
    for (int i = 0; i < 5; ++i) run.e.step_frame(frame);
    frames += second + 5;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += frames * static_cast<double>(frame);
    frames_total += frames;
    completed = completed && second >= 0 && run.e.session().get<GameManagerShared>().completecheck;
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
