/*
 * Drives an object toward one path point at a time and takes the next once that is reached or
 * passed. One routine, advance, serves both clocks: update calls it with the frame time to move
 * the transform, fixed_update with the physics step to push a dynamic body by force. In force mode
 * choose_body_or_path runs first in each physics step and sets on_path_, which decides which clock
 * moves the object. Collisions come in through yield_to, which fills a timer that fixed_update
 * runs down.
 */
#include "packages/waypoints/waypoint_follower.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"

namespace rc {

namespace {
// Brings degrees into the range from -180 up to but not including 180. fmod keeps the sign of its
// input, so a negative remainder gets 360 added: -340 becomes -160, then 200, then 20.
float wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  return (a < 0.0f ? a + 360.0f : a) - 180.0f;
}
}  // namespace

TypeInfo WaypointFollower::reflect() {
  return TypeBuilder<WaypointFollower>("WaypointFollower")
      .field("speed", &WaypointFollower::speed)
      .field("loop", &WaypointFollower::loop)
      .field("current", &WaypointFollower::current)
      .field("finished", &WaypointFollower::finished)
      .field("turn_rate", &WaypointFollower::turn_rate)
      .field("path", &WaypointFollower::path)
      .field("yield_tag", &WaypointFollower::yield_tag)
      .field("yield_seconds", &WaypointFollower::yield_seconds)
      .field("body_range", &WaypointFollower::body_range)
      .field("hold_force", &WaypointFollower::hold_force)
      .op("restart_from_nearest", &WaypointFollower::restart_from_nearest);
}

int WaypointFollower::point_count() const {
  // A path object that resolves wins even with no children: the count is then 0 and points is not
  // consulted.
  if (const GameObject* p = path.get_if()) return static_cast<int>(p->children().size());
  return static_cast<int>(points.size());
}

glm::vec3 WaypointFollower::point(int index) const {
  if (const GameObject* p = path.get_if()) return at(p->children(), index)->position();
  return at(points, index);
}

void WaypointFollower::restart_from_nearest() {
  const int n = point_count();
  if (n == 0) return;
  const glm::vec3 here = object().position();
  float best = INFINITY;
  for (int i = 0; i < n; ++i) {
    const float d = glm::length(point(i) - here);
    if (d < best) {
      best = d;
      current = i;
    }
  }
  finished = false;
}

void WaypointFollower::update() {
  if (mode == Mode::kinematic || on_path_) advance(engine().time().delta(), false);
}

void WaypointFollower::fixed_update() {
  if (mode == Mode::force) {
    choose_body_or_path();
    if (!on_path_) advance(Time::fixed_delta, true);
  }
  yield_left_ = std::max(0.0f, yield_left_ - Time::fixed_delta);
}

void WaypointFollower::choose_body_or_path() {
  Rigidbody* rb = object().get<Rigidbody>();
  if (body_range <= 0.0f || yield_tag.empty() || !rb) {
    on_path_ = false;
    return;
  }
  const GameObject* other = engine().find_with_tag(yield_tag);
  // With no tagged object the distance comes out infinite, so the body counts as far and goes onto
  // the path.
  glm::vec3 to = other ? other->position() - object().position() : glm::vec3(INFINITY);
  to.y = 0.0f;
  const float d = glm::length(to);
  // Ten metres between the two switches, so a car at the edge does not flip every step.
  if (on_path_ && d < body_range) {
    on_path_ = false;
    rb->set_kinematic(false);
    rb->set_velocity(object().forward() * std::max(0.0f, speed));  // goes on at its pace
  } else if (!on_path_ && d > body_range + 10.0f && !yielding()) {
    on_path_ = true;
    rb->set_kinematic(true);
  }
}

void WaypointFollower::yield_to(const Collision& collision, bool hit) {
  if (yield_tag.empty() || mode != Mode::force) return;
  bool tagged = false;
  for (const GameObject* o = &collision.other; o && !tagged; o = o->parent()) tagged = o->compare_tag(yield_tag);
  if (!tagged) return;
  // One resting behind or beside is left behind: waiting for it could wait for ever on one
  // that waits for this body to move.
  glm::vec3 to = collision.point - object().position();
  to.y = 0.0f;
  // A fresh hit counts from any side, a resting contact only when it lies more than 1 m ahead of
  // the object's origin. Either sets the full time again rather than adding to it.
  if (hit || glm::dot(to, object().forward()) > 1.0f) yield_left_ = yield_seconds;
}

void WaypointFollower::advance(float dt, bool physics_step) {
  const int n = point_count();
  if (n == 0 || dt <= 0.0f || finished) return;
  current = std::clamp(current, 0, n - 1);
  GameObject& o = object();
  const glm::vec3 pos = o.position();
  auto offset_to = [&](int i) {
    glm::vec3 d = point(i) - pos;
    if (keep_height) d.y = 0.0f;
    return d;
  };
  glm::vec3 to = offset_to(current);
  // A body pushed on past its point (a bump from behind) takes it as reached, never turning
  // back for it.
  bool passed = false;
  if (mode == Mode::force && n >= 2 && (loop || current > 0)) {
    // The leg starts at the previous point, which is the last one when a loop is at index 0. With
    // a leg of 10 along z and the body 2 beyond its end, the dot product is -2 * 10 = -20, so the
    // point is passed.
    glm::vec3 leg = point(current) - point(current > 0 ? current - 1 : n - 1);
    if (keep_height) leg.y = 0.0f;
    passed = glm::dot(to, leg) < 0.0f;
  }
  if (passed || glm::length(to) <= arrive_distance) {
    if (current + 1 < n) {
      ++current;
    } else if (loop) {
      current = 0;
    } else {
      finished = true;
      // Only the horizontal speed is cleared, so a falling body keeps falling.
      if (physics_step)
        if (auto* rb = o.get<Rigidbody>(); rb && !rb->is_kinematic()) rb->set_velocity({0.0f, rb->velocity().y, 0.0f});
      return;
    }
    to = offset_to(current);
  }
  const float dist = glm::length(to);
  if (dist < 1e-5f) return;
  const glm::vec3 dir = to / dist;

  Rigidbody* rb = physics_step ? o.get<Rigidbody>() : nullptr;
  if (rb && !rb->is_kinematic()) {
    // Steer the body's velocity toward the path at `speed`, within the force available.
    glm::vec3 v = rb->velocity();
    glm::vec3 want = yielding() ? glm::vec3(0.0f) : dir * std::max(0.0f, speed);
    glm::vec3 dv = want - v;
    if (keep_height) dv.y = 0.0f;
    // The force that would close the whole gap in one step. For 1000 kg, a gap of 1 m/s and dt
    // 0.02 that is 50000 N; a limit of 8000 N scales it down, and the step gains 0.16 m/s.
    glm::vec3 force = dv * (rb->mass / dt);
    const float f = glm::length(force);
    // Standing, it holds with no more than hold_force: a car can still shove it out of its way
    // (one pinned between it and a wall backs out).
    const bool standing = glm::length(want) < 1e-3f && glm::length(glm::vec2(v.x, v.z)) < 1.0f;
    const float most = standing ? std::min(max_force, hold_force) : max_force;
    if (f > most && f > 0.0f) force *= most / f;
    rb->add_force(force);
  } else if (speed > 0.0f) {
    o.set_position(pos + dir * std::min(speed * dt, dist));
  }

  if (face_path && speed > 0.0f && !yielding()) {
    if (keep_height) {
      const glm::vec3 f = o.forward();
      const float have = glm::degrees(std::atan2(f.x, f.z));
      const float want = glm::degrees(std::atan2(dir.x, dir.z));
      // From 170 to -170 the difference of -340 wraps to 20, so the turn goes the short way; at
      // 180 degrees per second and dt 0.02 this step does 3.6 of it.
      const float turn = std::clamp(wrap180(want - have), -turn_rate * dt, turn_rate * dt);
      o.set_rotation(glm::angleAxis(glm::radians(have + turn), glm::vec3(0.0f, 1.0f, 0.0f)));
    } else {
      const glm::quat from = o.rotation();
      // look_at serves only to find the target rotation; the slerp below replaces it with a part
      // of the way from the old one.
      o.look_at(o.position() + dir);
      const glm::quat to_rot = o.rotation();
      const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(from) * to_rot)));
      const float t = angle > 1e-3f ? std::min(1.0f, turn_rate * dt / angle) : 1.0f;
      o.set_rotation(glm::slerp(from, to_rot, t));
    }
  }
}

}  // namespace rc
