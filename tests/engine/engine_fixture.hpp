/*
 * Gives engine tests a quiet engine that needs no disk, and a script that writes down the hooks it
 * receives. A test adds a Recorder to an object, points it at its own event list and drives time
 * through frames(), so each step has the same length on every machine.
 */
#pragma once
// An engine over an in-memory store, stepped at the headless frame time.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"

namespace rc::testing {

struct EngineFixture {
  // Declared first because prefs and engine are built from it; destruction runs in reverse, so the
  // log outlives both.
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  EngineFixture() { log.set_quiet(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  bool logged(const std::string& text) const { return log.contains(text); }
};

// Records every hook it hears, in order.
class Recorder : public Script<Recorder> {
 public:
  // Not owned. While it is null, note() drops the event, though updates and fixed still count.
  std::vector<std::string>* events = nullptr;
  std::string id = "r";
  int updates = 0;
  int fixed = 0;
  static TypeInfo reflect() {
    return TypeBuilder<Recorder>("Recorder").field("updates", &Recorder::updates).op("Ping", &Recorder::Ping);
  }
  void note(const std::string& e) {
    if (events) events->push_back(id + ":" + e);
  }
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_start() override { note("start"); }
  void on_destroy() override { note("destroy"); }
  void update() override { ++updates; }
  void fixed_update() override { ++fixed; }
  void on_app_pause(bool paused) override { note(paused ? "pause" : "resume"); }
  void Ping() { note("ping"); }
};

}  // namespace rc::testing
