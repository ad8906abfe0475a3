/*
 * Moves a camera after a target object in one of three views. The first late update after enabling
 * snaps it into place; later ones turn a smoothed flat heading towards the target's own and close
 * part of the remaining gap. Position, look point and, in the top-down view, the screen's up all
 * come from that heading, so it is refreshed before they are worked out.
 */
#include "packages/vehicle/chase_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {
// A target pointing almost straight up or down has no usable ground direction, so the fallback is
// returned instead of dividing by a length near zero.
glm::vec3 flat_heading(const GameObject& t, const glm::vec3& fallback) {
  glm::vec3 f = t.forward();
  f.y = 0.0f;
  const float len = glm::length(f);
  return len > 1e-3f ? f / len : fallback;
}
// Share of a gap to close in dt, independent of the frame rate: rate 6 at 1/60 s gives 1 -
// exp(-0.1), about 0.095. A rate of zero or less closes the whole gap at once.
float ease(float rate, float dt) { return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f; }
}  // namespace

TypeInfo ChaseCamera::reflect() {
  return TypeBuilder<ChaseCamera>("ChaseCamera")
      .field("target", &ChaseCamera::target)
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("follow_rate", &ChaseCamera::follow_rate)
      .field("view", &ChaseCamera::view)
      .op("snap", &ChaseCamera::snap)
      .op("next_view", &ChaseCamera::next_view);
}

void ChaseCamera::on_enable() { placed_ = false; }

// The clamp comes first because view is a plain int that can be set from outside: 7 becomes 2,
// then wraps to 0.
void ChaseCamera::next_view() { view = (std::clamp(view, 0, view_count - 1) + 1) % view_count; }

glm::vec3 ChaseCamera::goal_position(const GameObject& t) const {
  switch (static_cast<View>(view)) {
    case View::high: return t.position() - heading_ * high_distance + glm::vec3(0.0f, high_height, 0.0f);
    // A little behind straight above: looking down with the heading as the screen's up.
    case View::top_down: return t.position() + heading_ * (top_ahead - 0.8f) + glm::vec3(0.0f, top_height, 0.0f);
    case View::chase: break;
  }
  return t.position() - heading_ * distance + glm::vec3(0.0f, height, 0.0f);
}

glm::vec3 ChaseCamera::look_point(const GameObject& t) const {
  if (static_cast<View>(view) == View::top_down) return t.position() + heading_ * top_ahead;
  return t.position() + glm::vec3(0.0f, look_height, 0.0f) + heading_ * look_ahead;
}

// Looking nearly straight down, world up says nothing about the screen's up: the heading does.
glm::vec3 ChaseCamera::view_up() const {
  return static_cast<View>(view) == View::top_down ? heading_ : glm::vec3(0.0f, 1.0f, 0.0f);
}

void ChaseCamera::snap() {
  GameObject* t = target.get_if();
  if (!t) return;
  heading_ = flat_heading(*t, heading_);
  object().set_position(goal_position(*t));
  object().look_at(look_point(*t), view_up());
  placed_ = true;
}

void ChaseCamera::late_update() {
  GameObject* t = target.get_if();
  if (!t) return;
  if (!placed_) {
    snap();
    return;
  }
  if (use_device_input && engine().input().pressed(Action::camera)) next_view();
  const float dt = engine().time().delta();
  const glm::vec3 want = flat_heading(*t, heading_);
  const glm::vec3 blended = heading_ + (want - heading_) * ease(turn_rate, dt);
  // Half way round (a car spun on the spot) the blend passes through zero: take the car's way.
  heading_ = glm::length(blended) > 1e-3f ? glm::normalize(blended) : want;
  const glm::vec3 goal = goal_position(*t);
  const glm::vec3 pos = object().position();
  object().set_position(pos + (goal - pos) * ease(follow_rate, dt));
  object().look_at(look_point(*t), view_up());
  if (Camera* cam = object().get<Camera>()) {
    float kmh = 0.0f;
    if (auto* v = t->get<VehicleController>()) kmh = std::abs(v->speed_kmh);
    // With the default values 100 km/h gives 55 + 8 = 63 degrees, and the cap of 68 is reached at
    // 162.5 km/h.
    cam->field_of_view = std::min(max_fov, base_fov + fov_per_kmh * kmh);
  }
}

}  // namespace rc
