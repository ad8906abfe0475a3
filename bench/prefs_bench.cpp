// The engine flushes prefs on a timer and at exit, and the game reads some keys every frame.
#include <benchmark/benchmark.h>

#include "bench_dir.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace {

namespace fs = std::filesystem;

using rc::bench::BenchDir;

std::vector<std::string> make_keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("progress.level" + std::to_string(i) + ".best_time");
  return keys;
}

// The first flush puts the 100 values on disk before timing starts. Nothing is set after it, so
// each timed flush meets an unchanged store.
void BM_PrefsFlushClean(benchmark::State& state) {
  BenchDir dir("prefs_bench");
  rc::Log log;
  rc::Prefs prefs(dir.path, log);
  for (const auto& key : make_keys(100)) prefs.set_float(key, 1.5f);
  // An error reported before the loop keeps the loop from running, so a failed first write yields
  // no misleading figure.
  if (!prefs.flush()) state.SkipWithError("first flush failed");
  for (auto _ : state) benchmark::DoNotOptimize(prefs.flush());
}
BENCHMARK(BM_PrefsFlushClean);

// Every key changes between flushes: the file is written, synced and renamed each time.
void BM_PrefsFlush100Changed(benchmark::State& state) {
  BenchDir dir("prefs_bench");
  rc::Log log;
  rc::Prefs prefs(dir.path, log);
  const auto keys = make_keys(100);
  int round = 0;
  for (auto _ : state) {
    ++round;
    // The round number goes into every value, so no key keeps its old one: in round 2 the keys get
    // 2, 0.74 or "car2" by turns, which covers the three value types.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i % 3 == 0) prefs.set_int(keys[i], round);
      else if (i % 3 == 1) prefs.set_float(keys[i], static_cast<float>(round) * 0.37f);
      else prefs.set_string(keys[i], "car" + std::to_string(round));
    }
    if (!prefs.flush()) {
      // Inside the loop the error alone does not leave the body; the explicit break does.
      state.SkipWithError("flush failed");
      break;
    }
  }
}
BENCHMARK(BM_PrefsFlush100Changed)->Unit(benchmark::kMicrosecond);

void BM_PrefsReadPerFrame(benchmark::State& state) {
  rc::Log log;
  rc::Prefs prefs = rc::Prefs::in_memory(log);
  const auto keys = make_keys(100);
  for (const auto& key : keys) prefs.set_float(key, 0.5f);
  // Bound outside the loop so that building the key string is not timed.
  const std::string& key = keys[42];
  for (auto _ : state) benchmark::DoNotOptimize(prefs.get_float(key));
}
BENCHMARK(BM_PrefsReadPerFrame);

}  // namespace
