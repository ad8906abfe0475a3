#include "packages/vehicle/camera_clearance.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace rc {

std::optional<float> ray_enters(const ViewBlock& b, glm::vec3 origin, glm::vec3 dir, float max_distance) {
  // In the block's own frame, scaled to a unit cube (or sphere): t is the same along the ray.
  const float a = glm::radians(b.yaw), c = std::cos(a), s = std::sin(a);
  auto local = [&](glm::vec3 v) { return glm::vec3(c * v.x - s * v.z, v.y, s * v.x + c * v.z) / b.half; };
  const glm::vec3 o = local(origin - b.centre);
  const glm::vec3 d = local(dir);
  float enter = 0.0f;
  if (b.round) {
    const float dd = glm::dot(d, d), od = glm::dot(o, d), oo = glm::dot(o, o);
    if (oo <= 1.0f || dd < 1e-12f) return std::nullopt;
    const float disc = od * od - dd * (oo - 1.0f);
    if (disc < 0.0f) return std::nullopt;
    enter = (-od - std::sqrt(disc)) / dd;
    if (enter < 0.0f) return std::nullopt;
  } else {
    float leave = max_distance;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      inside = inside && std::abs(o[i]) <= 1.0f;
      if (std::abs(d[i]) < 1e-9f) {
        if (std::abs(o[i]) > 1.0f) return std::nullopt;
        continue;
      }
      float t0 = (-1.0f - o[i]) / d[i], t1 = (1.0f - o[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    if (inside || enter > leave) return std::nullopt;
  }
  if (enter > max_distance) return std::nullopt;
  return enter;
}

TypeInfo CameraClearance::reflect() {
  return TypeBuilder<CameraClearance>("CameraClearance")
      .field("target", &CameraClearance::target)
      .field("layer_mask", &CameraClearance::layer_mask)
      .field("margin", &CameraClearance::margin)
      .field("return_rate", &CameraClearance::return_rate)
      .field("hold", &CameraClearance::hold);
}

// The follow camera eases from where it stood: give it back its own place first.
void CameraClearance::update() {
  if (moved_) object().set_position(follow_place_);
  moved_ = false;
}

void CameraClearance::late_update() {
  GameObject* t = target.get_if();
  if (!t || (layer_mask == 0 && !view_blocks)) return;
  follow_place_ = object().position();
  const glm::vec3 pivot = t->position() + glm::vec3(0.0f, pivot_height, 0.0f);
  const glm::vec3 to_camera = follow_place_ - pivot;
  const float full = glm::length(to_camera);
  if (full < 1e-3f) return;
  const glm::vec3 dir = to_camera / full;
  float allowed = full;
  std::optional<float> hit;
  if (layer_mask != 0)
    if (const auto ray = PhysicsWorld::of(engine()).raycast(pivot, dir, full + margin, static_cast<std::uint32_t>(layer_mask)))
      hit = ray->distance;
  if (view_blocks)
    for (const ViewBlock& b : *view_blocks)
      if (const auto at = ray_enters(b, pivot, dir, hit.value_or(full + margin)); at && (!hit || *at < *hit)) hit = at;
  if (hit) allowed = std::clamp(*hit - margin, std::min(min_distance, full), full);
  const float dt = engine().time().delta();
  const float ease_out = 1.0f - std::exp(-return_rate * dt);
  if (hit) since_hit_ = 0.0f;
  if (shown_ < 0.0f || allowed <= shown_) {
    shown_ = allowed;  // in at once: never a frame with the post filling the view
  } else if (hit || (since_hit_ += dt) > hold) {
    // Back out with an ease: toward an occluder further back straight away, to a clear view
    // only after the hold.
    shown_ += (allowed - shown_) * ease_out;
    if (allowed - shown_ < 0.01f) shown_ = allowed;
  }
  pulled_ = full - shown_;
  if (pulled_ < 1e-3f) {
    pulled_ = 0.0f;
    return;
  }
  object().set_position(pivot + dir * shown_);
  moved_ = true;
}

}  // namespace rc
