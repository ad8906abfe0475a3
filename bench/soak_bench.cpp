// A long session in one process: 20,000 rounds of menu -> parking level -> menu, as a player
// going in and out of levels all afternoon. Memory must stay flat: the resident size after the
// warm-up and at the end may differ by at most 2 MB (it fails the run otherwise).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "bench_dir.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {
namespace {

double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_MenuParkingHomeSoak(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));
  constexpr int warm_up = 200;  // allocator pools and caches settle first
  bench::BenchDir dir("soak_bench");
  Log log;
  log.set_quiet(true);
  Prefs prefs(dir.path, log);
  Engine engine(log, prefs);
  PhysicsWorld::of(engine);
  register_scenes(engine);
  prefs.set_int(key::Privacy, 1);
  prefs.set_int(key::Mode, mode_parking);
  double start_mb = 0.0, end_mb = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < warm_up + rounds; ++i) {
      if (i == warm_up) start_mb = resident_mb();
      prefs.set_int(key::Parking, 1 + i % 5);
      engine.load_scene_now("MainMenu");
      engine.step_frame(1.0f / 60.0f);
      engine.load_scene_now("SampleScene 2");
      for (int f = 0; f < 3; ++f) engine.step_frame(1.0f / 60.0f);
      engine.load_scene_now("MainMenu");
      engine.step_frame(1.0f / 60.0f);
      prefs.flush();
    }
    end_mb = resident_mb();
  }
  state.counters["rounds"] = rounds;
  state.counters["rss_start_mb"] = start_mb;
  state.counters["rss_end_mb"] = end_mb;
  state.counters["log_lines"] = static_cast<double>(log.size());
  if (end_mb - start_mb > 2.0) state.SkipWithError("resident memory grew by more than 2 MB");
}
BENCHMARK(BM_MenuParkingHomeSoak)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace rc
