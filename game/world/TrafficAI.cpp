/*
 * Probes the sensors in order each update; the first hit either brakes the waypoint follower or
 * leaves speed and tyres as they were. Only when all three rays are clear does the car return to
 * cruising speed with its tyres spinning.
 */
#include "game/world/TrafficAI.hpp"

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/world/Tyre_Rotate.hpp"

namespace rc {

TypeInfo TrafficAI::reflect() {
  return TypeBuilder<TrafficAI>("TrafficAI")
      .field("wm", &TrafficAI::wm)
      .field("car", &TrafficAI::car)
      .field("car1", &TrafficAI::car1)
      .field("car2", &TrafficAI::car2)
      .field("tyres", &TrafficAI::tyres);
}

void TrafficAI::remap_refs(const CloneMap& map) {
  wm.remap(map);
  car.remap(map);
  car1.remap(map);
  car2.remap(map);
  for (Ref<GameObject>& t : tyres) t.remap(map);
}

TrafficAI::Sense TrafficAI::sense(const GameObject& sensor, bool sees_player) const {
  const auto hit = PhysicsWorld::of(engine()).raycast(sensor.position(), sensor.forward(), sensor_range);
  if (!hit) return Sense::clear;
  const GameObject& other = *hit->object;
  // The front sensor does not stop for the "Car" tag, nor the other two for "Player"; such a hit
  // yields `hold`.
  const bool stops = other.compare_tag("Traffic") || other.compare_tag(sees_player ? "Player" : "Car");
  return stops ? Sense::stop : Sense::hold;
}

void TrafficAI::update() {
  for (const auto& [sensor, sees_player] : {std::pair{&car, true}, {&car1, false}, {&car2, false}}) {
    switch (sense(sensor->get(), sees_player)) {
      case Sense::stop: stop_car(); return;
      case Sense::hold: return;
      case Sense::clear: break;
    }
  }
  move_car();
}

void TrafficAI::stop_car() {
  WaypointFollower& follower = wm.get();
  if (follower.speed > 0.0f) {
    // From 4.0 in steps of 0.15 the car stands still after 27 frames; the last step would pass
    // zero, hence the clamp.
    follower.speed -= brake_step;
    if (follower.speed < 0.0f) follower.speed = 0.0f;
  }
  spin_tyres(false);
}

void TrafficAI::move_car() {
  wm->speed = cruise_speed;
  spin_tyres(true);
}

void TrafficAI::spin_tyres(bool on) {
  for (const Ref<GameObject>& tyre : tyres) tyre->need<Tyre_Rotate>().set_enabled(on);
}

}  // namespace rc
