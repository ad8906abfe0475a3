/*
 * Steers the speed of a WaypointFollower on each fixed step. A ray from the nose looks for
 * traffic, while the chaser's distance and smoothed speed give a wanted pace; the follower's speed
 * then moves towards that pace at a limited rate, or brakes towards 0 behind traffic. A hit by the
 * player starts a burst during which only the distance counts.
 */
#include "game/missions/GetawayPace.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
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
      .field("far_pace", &GetawayPace::far_pace)
      .field("chaser_share", &GetawayPace::chaser_share)
      .field("burst_seconds", &GetawayPace::burst_seconds)
      .field("chaser_speed", &GetawayPace::chaser_speed);
}

float GetawayPace::pace_for(float gap) const {
  // Without a real span between near and far the blend below would divide by zero or run
  // backwards, so the pace changes in one step at near.
  if (far <= near) return gap > near ? std::min(pace, far_pace) : pace;
  // With the default values a gap of 180 m is halfway, t = 0.5, and the pace is 9 + (5 - 9) * 0.5
  // = 7 m/s. Taking the smaller of pace and far_pace means distance can never speed the car up.
  const float t = std::clamp((gap - near) / (far - near), 0.0f, 1.0f);
  return pace + (std::min(pace, far_pace) - pace) * t;
}

// With the default values and a gap under 120 m, a chaser at 10 m/s gives 0.8 * 10 = 8 m/s. One at
// 3 m/s gives 2.4, which is raised to the least pace of 5.
float GetawayPace::pace_against(float gap, float chaser_mps) const {
  const float least = std::min(pace, far_pace);
  return std::min(pace_for(gap), std::max(least, chaser_share * chaser_mps));
}

void GetawayPace::fixed_update() {
  WaypointFollower& wm = follower.get();
  // A stopped follower, as after EnemyCatch ends the chase, keeps its speed value untouched.
  if (!wm.enabled()) return;
  const GameObject& car = object();
  glm::vec3 ahead = car.forward();
  ahead.y = 0.0f;
  // A car pointing almost straight up or down has no level heading to normalize, so this step is
  // skipped.
  if (glm::length(ahead) < 1e-3f) return;
  ahead = glm::normalize(ahead);
  // With the default length the ray starts 2.2 + 0.2 = 2.4 m ahead of the car's position, just
  // beyond its own nose if that position is its middle.
  const glm::vec3 nose = car.position() + ahead * (length * 0.5f + 0.2f);
  const auto hit = PhysicsWorld::of(engine()).raycast(nose, ahead, look_ahead);
  const bool held = hit && hit->object->compare_tag("Traffic");
  const float dt = Time::fixed_delta;
  const GameObject* behind = chaser.get_if();
  float want = pace;
  if (behind) {
    const Rigidbody* body = behind->get<Rigidbody>();
    glm::vec3 v = body ? body->velocity() : glm::vec3(0.0f);
    v.y = 0.0f;
    // Over several seconds: a chaser's pace, not one bump, brake or back-off. It starts out taken
    // for a chaser fast enough for the full pace.
    if (!primed_) chaser_speed = pace / std::max(chaser_share, 0.01f);
    primed_ = true;
    // A running average: each step closes dt / 6 of the difference, and the cap of 1 keeps a long
    // step from overshooting.
    chaser_speed += (glm::length(v) - chaser_speed) * std::min(1.0f, dt / chaser_smoothing);
    const float gap = glm::distance(car.position(), behind->position());
    want = burst_left_ > 0.0f ? pace_for(gap) : pace_against(gap, chaser_speed);
    // Counts down only while there is a chaser, after this step has used the burst.
    burst_left_ = std::max(0.0f, burst_left_ - dt);
  }
  // Easing off is a lift of the pedal, not a stamp on the brake.
  if (held) wm.speed = std::max(0.0f, wm.speed - braking * dt);
  else if (wm.speed < want) wm.speed = std::min(want, wm.speed + acceleration * dt);
  else wm.speed = std::max(want, wm.speed - acceleration * dt);
}

void GetawayPace::on_collision_enter(const Collision& collision) {
  // Another hit starts the time over; bursts do not add up.
  if (collision.other.compare_tag("Player")) burst_left_ = burst_seconds;
}

}  // namespace rc
