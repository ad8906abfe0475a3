#pragma once
// The game's scenes on an engine over an in-memory store, stepped at the headless frame time,
// with the game clock fixed so dates repeat.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "game/menu/gui.hpp"

namespace rc::testing {

inline DateTime at_time(int y, int m, int d, int hh = 10, int mm = 0) { return DateTime{Date{y, m, d}, hh, mm, 0}; }

struct GameFixture {
  Log log;
  Prefs prefs;
  Engine engine;

  // An empty data dir gives an in-memory store; otherwise the store of that dir, on disk.
  explicit GameFixture(DateTime now = at_time(2026, 3, 10), const std::filesystem::path& data_dir = {})
      : prefs(make_prefs(data_dir, log)), engine(log, prefs, Clock(now)) {
    setup();
  }
  // A failing test shows what the game logged.
  ~GameFixture() {
    if (::testing::Test::HasFailure())
      for (const std::string& line : log.lines()) std::cerr << "  log: " << line << "\n";
  }
  static Prefs make_prefs(const std::filesystem::path& dir, Log& log) {
    log.set_quiet(true);
    return dir.empty() ? Prefs::in_memory(log) : Prefs(dir, log);
  }
  void setup() {
    log.set_quiet(true);
    register_scenes(engine);
  }
  // The class-wide state of this run.
  template <class Block>
  Block& shared() {
    return engine.session().get<Block>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void load(const std::string& scene) { engine.load_scene_now(scene); }
  // Runs frames until the active scene is `scene`; false after `limit` seconds.
  bool run_until_scene(const std::string& scene, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (engine.scenes().active_name() == scene) return true;
      frames(1);
    }
    return engine.scenes().active_name() == scene;
  }
  GameObject& object(const std::string& path) {
    GameObject* o = engine.find(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& only() {
    T* c = engine.component<T>();
    if (!c) throw std::runtime_error("no such component in the scene");
    return *c;
  }
  // Runs an operation by name, as a bound button does.
  void call(Component& target, const std::string& op, Arg arg = {}) {
    ASSERT_TRUE(engine.call_operation(target, op, arg)) << op;
  }
  bool logged(const std::string& text) const { return log.contains(text); }
};

}  // namespace rc::testing
