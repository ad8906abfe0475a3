#include "packages/vehicle/camera_clearance.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace rc {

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
  if (!t || layer_mask == 0) return;
  follow_place_ = object().position();
  const glm::vec3 pivot = t->position() + glm::vec3(0.0f, pivot_height, 0.0f);
  const glm::vec3 to_camera = follow_place_ - pivot;
  const float full = glm::length(to_camera);
  if (full < 1e-3f) return;
  const glm::vec3 dir = to_camera / full;
  float allowed = full;
  const auto hit =
      PhysicsWorld::of(engine()).raycast(pivot, dir, full + margin, static_cast<std::uint32_t>(layer_mask));
  if (hit) allowed = std::clamp(hit->distance - margin, std::min(min_distance, full), full);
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
