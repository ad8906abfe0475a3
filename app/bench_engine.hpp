#pragma once
// The engine's own speed figures: a busy frame, many routines, a scene build, the store's flush
// and an idling headless run. Shared by `--bench engine` and bench/engine_bench.cpp.
#include <functional>
#include <memory>
#include <ostream>

namespace rc {

class Engine;
class Log;
class Prefs;

// An engine over an in-memory store, for benchmarks and tests.
struct BenchEngine {
  BenchEngine();
  ~BenchEngine();
  std::unique_ptr<Log> log;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<Engine> engine;
};

// Fills the engine with `objects` objects of which `scripts` carry a script with an update.
void populate_busy_world(Engine& engine, int objects, int scripts);
// Starts `count` routines that each wait on the next frame, forever.
void start_waiting_routines(Engine& engine, int count);
// Registers a scene of `objects` objects under `name`.
void register_flat_scene(Engine& engine, const char* name, int objects);

int run_engine_bench(std::ostream& out);

}  // namespace rc
