#include "game/missions/GetawayPace.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/time.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo GetawayPace::reflect() {
  return TypeBuilder<GetawayPace>("GetawayPace")
      .field("follower", &GetawayPace::follower)
      .field("pace", &GetawayPace::pace)
      .field("look_ahead", &GetawayPace::look_ahead)
      .field("length", &GetawayPace::length);
}

void GetawayPace::fixed_update() {
  WaypointFollower& wm = follower.get();
  if (!wm.enabled()) return;
  const GameObject& car = object();
  glm::vec3 ahead = car.forward();
  ahead.y = 0.0f;
  if (glm::length(ahead) < 1e-3f) return;
  ahead = glm::normalize(ahead);
  const glm::vec3 nose = car.position() + ahead * (length * 0.5f + 0.2f);
  const auto hit = PhysicsWorld::of(engine()).raycast(nose, ahead, look_ahead);
  const bool held = hit && hit->object->compare_tag("Traffic");
  const float dt = Time::fixed_delta;
  wm.speed = held ? std::max(0.0f, wm.speed - braking * dt) : std::min(pace, wm.speed + acceleration * dt);
}

}  // namespace rc
