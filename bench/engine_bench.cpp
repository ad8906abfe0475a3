// The engine's speed targets as Google Benchmark cases (the same fixtures as `--bench engine`).
#include <benchmark/benchmark.h>

#include "app/bench_engine.hpp"
#include "engine/engine.hpp"

namespace rc {
namespace {

// One step runs before the timed loop, so work that falls only on a new world's first frame stays
// out of the figure.
void BM_FrameBusyWorld(benchmark::State& state) {
  BenchEngine b;
  populate_busy_world(*b.engine, 5000, 1000);
  b.engine->step_frame(1.0f / 60.0f);
  for (auto _ : state) b.engine->step_frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameBusyWorld)->Unit(benchmark::kMicrosecond);

void BM_Resume10000Routines(benchmark::State& state) {
  BenchEngine b;
  start_waiting_routines(*b.engine, 10000);
  b.engine->step_frame(1.0f / 60.0f);
  for (auto _ : state) b.engine->step_frame(1.0f / 60.0f);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

void BM_BuildScene2000Objects(benchmark::State& state) {
  BenchEngine b;
  register_flat_scene(*b.engine, "Flat", 2000);
  // Registering happens once, outside the timing; each load after the first meets an engine that
  // already holds the scene.
  for (auto _ : state) b.engine->load_scene_now("Flat");
}
BENCHMARK(BM_BuildScene2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rc
