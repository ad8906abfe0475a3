/*
 * Sets up the scenes physics tests share and turns event hooks into text that can be counted. A
 * test creates objects, attaches a Listener to those it watches, then advances time; the hooks go
 * through note(), which appends a line to the EventLog the Listener points at. Several listeners
 * can share one log, so its line order shows the order of dispatch across objects.
 */
#pragma once
// An engine with a physics world, stepped at the headless frame time, and a script that writes
// down every physics event it hears.
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"

namespace rc::testing {

struct PhysicsFixture {
  // Declaration order matters: prefs takes log, engine takes both, and world is looked up from the
  // engine, so each must be built before the next.
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  PhysicsWorld& world = PhysicsWorld::of(engine);

  PhysicsFixture() { log.set_quiet(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  // Exactly n physics steps (three frames make 50 ms, so two or three steps; step directly).
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(Time::fixed_delta);
  }
  bool logged(const std::string& text) const { return log.contains(text); }

  GameObject& ground(float size = 100.0f) {
    GameObject& g = engine.create("Ground");
    g.tag = "Ground";
    // Half the slab's height of 1 below zero puts its top at y = 0, so a resting unit box has its
    // centre at 0.5.
    g.local_position = {0.0f, -0.5f, 0.0f};
    g.add<BoxCollider>(glm::vec3(size, 1.0f, size));
    return g;
  }
  GameObject& box(const std::string& name, glm::vec3 at, float mass = 1.0f, glm::vec3 size = glm::vec3(1.0f)) {
    GameObject& o = engine.create(name);
    o.local_position = at;
    o.add<BoxCollider>(size);
    o.add<Rigidbody>(RigidbodyDef{.mass = mass});
    return o;
  }
};

struct EventLog {
  std::vector<std::string> lines;
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
};

// Writes "<id> <event> <other>" for every physics hook.
class Listener : public Script<Listener> {
 public:
  EventLog* out = nullptr;
  std::string id;
  // Also gates react: when false, stay events never reach it.
  bool log_stay = false;
  std::function<void(Listener&, GameObject&, const std::string&)> react;

  Listener() = default;
  Listener(EventLog& o, std::string i, bool stay = false) : out(&o), id(std::move(i)), log_stay(stay) {}
  static TypeInfo reflect() { return TypeBuilder<Listener>("Listener"); }

  void note(const std::string& what, GameObject& other) {
    // Logged before react runs, so the line stays even if the reaction destroys this listener's
    // object.
    if (out) out->lines.push_back(id + " " + what + " " + other.name);
    if (react) react(*this, other, what);
  }
  void on_trigger_enter(GameObject& o) override { note("trigger_enter", o); }
  void on_trigger_stay(GameObject& o) override {
    if (log_stay) note("trigger_stay", o);
  }
  void on_trigger_exit(GameObject& o) override { note("trigger_exit", o); }
  void on_collision_enter(const Collision& c) override { note("collision_enter", c.other); }
  void on_collision_stay(const Collision& c) override {
    if (log_stay) note("collision_stay", c.other);
  }
  void on_collision_exit(const Collision& c) override { note("collision_exit", c.other); }
};

}  // namespace rc::testing
