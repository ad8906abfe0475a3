/*
 * Measures the engine without a window and prints one JSON line per figure. Apart from the store's
 * flush, which needs only a log and a directory, each figure gets a fresh BenchEngine, so no world
 * carries over into the next. A world is filled or a scene registered first, then frames or loads
 * are timed, as medians of repeated runs or, for the idle run, as one total. Targets are only
 * printed beside the values; nothing compares them, and the result is always 0.
 */
#include "app/bench_engine.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/platform_setup.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"

namespace rc {

namespace {

class Spinner : public Script<Spinner> {
 public:
  float angle = 0.0f;
  static TypeInfo reflect() { return TypeBuilder<Spinner>("Spinner").field("angle", &Spinner::angle); }
  void update() override {
    angle += 90.0f * engine().time().delta();
    // Writing the position makes every update move its object: at a delta of 1/60 s the angle
    // grows by 1.5 and y by 0.0015.
    object().local_position.y = 0.001f * angle;
  }
};

class Waiter : public Script<Waiter> {
 public:
  static TypeInfo reflect() { return TypeBuilder<Waiter>("Waiter"); }
  long long wakes = 0;
  Routine loop() {
    for (;;) {
      co_await next_frame();
      ++wakes;
    }
  }
};

using Ms = std::chrono::duration<double, std::milli>;

// Needs at least one run. With an even count it takes the upper of the two middle samples, t[100]
// of 200.
template <class F>
double median_ms(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = std::chrono::steady_clock::now();
    f();
    t.push_back(Ms(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// `extra` is pasted in before the closing brace, so it must bring its own leading comma. Output
// beyond 255 characters is cut off.
void line(std::ostream& out, const char* name, double value, const char* unit, const char* extra = "") {
  char buf[256];
  std::snprintf(buf, sizeof buf, "{\"bench\": \"%s\", \"value\": %.4f, \"unit\": \"%s\"%s}", name, value, unit, extra);
  out << buf << "\n";
}

// Peak resident memory of the whole process so far, in kB, or 0 when the entry can't be found.
long rss_kb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "VmHWM:") {
      in >> value;
      return value;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

}  // namespace

// Log, store and engine are built in the header's member order, each using the ones before, and
// destroyed in reverse.
BenchEngine::BenchEngine()
    : log(std::make_unique<Log>()), prefs(std::make_unique<Prefs>(Prefs::in_memory(*log))),
      engine(std::make_unique<Engine>(*log, *prefs)) {
  log->set_quiet(true);
}
// Defaulted here because the header only forward-declares the types its unique_ptrs must delete.
BenchEngine::~BenchEngine() = default;

void populate_busy_world(Engine& engine, int objects, int scripts) {
  for (int i = 0; i < objects; ++i) {
    GameObject& o = engine.create("Object " + std::to_string(i));
    // Rows of 100 along x: object 250 stands at x 50, z 2.
    o.local_position = {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)};
    o.add<MeshRenderer>();
    if (i < scripts) o.add<Spinner>();
  }
}

void start_waiting_routines(Engine& engine, int count) {
  GameObject& holder = engine.create("Waiters");
  Waiter& w = holder.add<Waiter>();
  // All the routines run on one Waiter and share its counter.
  for (int i = 0; i < count; ++i) w.start_routine(w.loop());
}

void register_flat_scene(Engine& engine, const char* name, int objects) {
  // The count is captured by value, as the builder runs when the scene is loaded, after this
  // function has returned.
  engine.scenes().add(name, [objects](Engine& e) {
    GameObject& root = e.create("Root");
    for (int i = 0; i < objects; ++i) {
      GameObject& o = e.create("Object " + std::to_string(i), &root);
      o.local_position = {static_cast<float>(i % 50), 0.0f, static_cast<float>(i / 50)};
      o.add<MeshRenderer>();
    }
  });
}

int run_engine_bench(std::ostream& out) {
  {
    BenchEngine b;
    populate_busy_world(*b.engine, 5000, 1000);
    for (int i = 0; i < 10; ++i) b.engine->step_frame(1.0f / 60.0f);
    const double ms = median_ms(200, [&] { b.engine->step_frame(1.0f / 60.0f); });
    line(out, "engine.frame_5000_objects_1000_scripts", ms, "ms", ", \"target\": 0.25");
  }
  {
    BenchEngine b;
    start_waiting_routines(*b.engine, 10000);
    b.engine->step_frame(1.0f / 60.0f);
    const double ms = median_ms(100, [&] { b.engine->step_frame(1.0f / 60.0f); });
    line(out, "engine.resume_10000_routines", ms, "ms", ", \"target\": 1.0");
  }
  {
    BenchEngine b;
    register_flat_scene(*b.engine, "Flat", 2000);
    const double ms = median_ms(30, [&] { b.engine->load_scene_now("Flat"); });
    line(out, "engine.build_scene_2000_objects", ms, "ms", ", \"target\": 10");
  }
  {
    const auto dir = std::filesystem::temp_directory_path() / ("roadcall-bench-" + std::to_string(::getpid()));
    Log log;
    log.set_quiet(true);
    {
      Prefs prefs(dir, log);
      prefs.flush();
      const double clean = median_ms(1000, [&] { prefs.flush(); });
      line(out, "prefs.flush_unchanged", clean * 1000.0, "us");
      int round = 0;
      const double changed = median_ms(50, [&] {
        ++round;
        // Values differ from round to round, key5 going from 1005 to 2005, so each timed flush has
        // 100 changes to store.
        for (int k = 0; k < 100; ++k) prefs.set_int("key" + std::to_string(k), round * 1000 + k);
        prefs.flush();
      });
      line(out, "prefs.flush_100_changed", changed, "ms", ", \"target\": 2");
    }
    // The inner scope has already destroyed the store that used this directory.
    std::filesystem::remove_all(dir);
  }
  {
    BenchEngine b;
    install_platform(*b.engine);
    register_scenes(*b.engine);
    b.engine->load_scene_now("TestScene");
    const int frames = 3000;
    const auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) b.engine->step_frame(1.0f / 60.0f);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    line(out, "engine.headless_idle_fps", frames / s, "fps", ", \"target\": 500");
    // The peak covers the earlier benchmarks too, not just this scene.
    line(out, "engine.peak_rss", static_cast<double>(rss_kb()) / 1024.0, "MB", ", \"target\": 60");
  }
  return 0;
}

}  // namespace rc
