#pragma once
// The base of every behaviour: lifecycle hooks called by the engine in its frame order, and the
// timing services (delayed calls by name, routines) that stop with their object.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/readings.hpp"
#include "engine/reflection.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace rc {

class Engine;
class GameObject;
class Log;

// A solid contact as the physics reports it to both sides.
struct Collision {
  GameObject& other;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 relative_velocity{0.0f};
  float impulse = 0.0f;
};

class Component {
 public:
  Component() = default;
  // A copy (for cloning) takes the settings, never the engine state.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& object() const { return *owner_; }
  Engine& engine() const;
  Log& log() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Active in the hierarchy and enabled: its hooks run.
  bool live() const { return live_; }

  virtual std::unique_ptr<Component> clone() const = 0;
  virtual const TypeInfo* type_info() const { return nullptr; }
  // The class name scripts and the runner use; scripts take it from their reflection table.
  virtual std::string_view kind() const;
  // How the script runner reads this component when a field refers to it; nullopt means
  // "as its object" (active/inactive).
  virtual std::optional<std::string> script_value() const { return std::nullopt; }
  // What a value path or the overlay reads of it by snake_case name; `enabled` at least.
  virtual const Readings& readings() const;
  // Whether a `.Kind` step of a value path names it: its own class, or a family it belongs to.
  virtual bool is_kind(std::string_view name) const { return kind() == name; }
  virtual void remap_refs(const CloneMap&) {}

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(GameObject& /*other*/) {}
  virtual void on_trigger_stay(GameObject& /*other*/) {}
  virtual void on_trigger_exit(GameObject& /*other*/) {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_collision_exit(const Collision&) {}
  virtual void on_app_pause(bool /*paused*/) {}

  // Calls the operation `method` (by its reflected name) after `delay` seconds of scaled time.
  void invoke(std::string method, float delay);
  void invoke_repeating(std::string method, float delay, float interval);
  void cancel_invoke();
  void cancel_invoke(std::string_view method);
  bool is_invoking(std::string_view method) const;
  // Runs the routine now up to its first wait; it resumes in the engine's routine stage.
  void start_routine(Routine routine);
  void stop_routines();

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool started_ = false;
};

// Cloning for any component type with a copy constructor.
template <class Derived, class Base = Component>
class Clonable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// A behaviour script: its reflection table comes from `static TypeInfo reflect()`.
template <class Derived>
class Script : public Clonable<Derived, Component> {
 public:
  const TypeInfo* type_info() const override {
    static const TypeInfo info = Derived::reflect();
    return &info;
  }
};

}  // namespace rc
