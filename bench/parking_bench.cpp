// The parking levels' speed targets, one case per level: building the scene and starting the
// level (at most 30 ms), and a headless run of the level, the autopilot driving the largest car
// from its start into the bay (at least 30 times faster than real time). Each line names its level.
#include <chrono>

#include <benchmark/benchmark.h>

#include "app/bench_engine.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "game/parking/Cam_Move_Anim.hpp"
#include "game/parking/Gamemanager.hpp"
#include "packages/vehicle/autopilot.hpp"

namespace rc {
namespace {

constexpr float frame = 1.0f / 60.0f;

struct ParkingRun {
  BenchEngine b;
  Engine& e = *b.engine;
  ParkingRun() {
    b.log->set_quiet(true);
    PhysicsWorld::of(e);
    register_scenes(e);
    b.prefs->set_int(key::Mode, mode_parking);
  }
  void start(int level, int car) {
    b.prefs->set_int(key::Parking, level);
    b.prefs->set_int(key::Cars, car);
    e.load_scene_now("SampleScene 2");
    e.step_frame(frame);
  }
};

void BM_ParkingLevelStart(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  ParkingRun run;
  for (auto _ : state) run.start(level, 0);
  state.counters["objects"] = static_cast<double>(run.e.object_count());
  state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_ParkingLevelStart)->DenseRange(1, parking_level_count)->Unit(benchmark::kMillisecond);

void BM_ParkingLevelDrive(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double simulated = 0.0, wall = 0.0, plan = 0.0;
  bool parked = true;
  for (auto _ : state) {
    state.PauseTiming();
    ParkingRun run;
    run.start(level, 2);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    run.e.session().get<GamemanagerShared>().instance->SkipCameraAnim();
    GameObject* car = run.e.find_with_tag("Player");
    Autopilot& pilot = car->add<Autopilot>();
    pilot.passable_tags = {"Ground", "star", "lift"};
    pilot.gate_tags = {"midbreaker"};
    pilot.ride_tags = {"lift"};
    pilot.drive_to(*run.e.find_with_tag("Destination"));
    int frames = 0;
    while (pilot.status == Autopilot::Status::driving && frames < 60 * 180) {
      run.e.step_frame(frame);
      ++frames;
    }
    // The second until the completion panel.
    for (int i = 0; i < 70; ++i, ++frames) run.e.step_frame(frame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += frames * static_cast<double>(frame);
    plan += pilot.plan_ms;
    parked = parked && run.e.log().contains("Level Completed Was ==== " + std::to_string(level));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = simulated / n;
  state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["plan_ms"] = plan / n;
  state.SetLabel("level " + std::to_string(level) + (parked ? "" : " NOT PARKED"));
}
BENCHMARK(BM_ParkingLevelDrive)->DenseRange(1, parking_level_count)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rc
