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
      .field("length", &GetawayPace::length)
      .field("chaser", &GetawayPace::chaser)
      .field("near", &GetawayPace::near)
      .field("far", &GetawayPace::far)
      .field("far_pace", &GetawayPace::far_pace);
}

float GetawayPace::pace_for(float gap) const {
  if (far <= near) return gap > near ? std::min(pace, far_pace) : pace;
  const float t = std::clamp((gap - near) / (far - near), 0.0f, 1.0f);
  return pace + (std::min(pace, far_pace) - pace) * t;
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
  const GameObject* behind = chaser.get_if();
  const float want = behind ? pace_for(glm::distance(car.position(), behind->position())) : pace;
  // Easing off is a lift of the pedal, not a stamp on the brake.
  if (held) wm.speed = std::max(0.0f, wm.speed - braking * dt);
  else if (wm.speed < want) wm.speed = std::min(want, wm.speed + acceleration * dt);
  else wm.speed = std::max(want, wm.speed - acceleration * dt);
}

}  // namespace rc
