/*
 * Forwards timing and activity requests from a component to the engine that owns its object, which
 * keeps the queues and state. Those calls go through owner_, so they need a component that already
 * belongs to an object.
 */
#include "engine/component.hpp"

#include "engine/engine.hpp"

namespace rc {

Engine& Component::engine() const { return owner_->engine(); }
Log& Component::log() const { return owner_->engine().log(); }

std::string_view Component::kind() const {
  const TypeInfo* info = type_info();
  return info ? std::string_view(info->name) : std::string_view("Component");
}

const Readings& Component::readings() const {
  static const Readings plain = readings_with_enabled({});
  return plain;
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an owner only the flag changes; the engine reads it when the component is registered.
  if (owner_) engine().set_live(*this, enabled && owner_->active_in_hierarchy());
}

void Component::invoke(std::string method, float delay) { engine().schedule_invoke(*this, std::move(method), delay, 0.0f); }
void Component::invoke_repeating(std::string method, float delay, float interval) {
  // Zero marks a one-time call in the engine's list, so a repeating one gets a tiny positive
  // interval.
  engine().schedule_invoke(*this, std::move(method), delay, interval > 0.0f ? interval : 0.0001f);
}
void Component::cancel_invoke() { engine().cancel_invoke(*this, {}); }
void Component::cancel_invoke(std::string_view method) { engine().cancel_invoke(*this, method); }
bool Component::is_invoking(std::string_view method) const { return engine().is_invoking(*this, method); }
void Component::start_routine(Routine routine) { engine().start_routine(*this, std::move(routine)); }
void Component::stop_routines() { engine().stop_routines(*this); }

}  // namespace rc
