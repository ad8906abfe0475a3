/*
 * Keeps a camera on a sphere around a target, with wanted orbit values apart from the shown ones.
 * Enabling derives both from the camera's present offset; each late update then moves the wanted
 * values by the input, eases the shown ones toward them and places the camera.
 */
#include "packages/orbit/orbit_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"

namespace rc {

TypeInfo OrbitCamera::reflect() {
  return TypeBuilder<OrbitCamera>("OrbitCamera")
      .field("target", &OrbitCamera::target)
      .field("yaw", &OrbitCamera::yaw)
      .field("pitch", &OrbitCamera::pitch)
      .field("distance", &OrbitCamera::distance)
      .field("min_distance", &OrbitCamera::min_distance)
      .field("max_distance", &OrbitCamera::max_distance);
}

void OrbitCamera::on_enable() {
  GameObject* t = target.get_if();
  if (!t) return;
  const glm::vec3 rel = object().position() - (t->position() + target_offset);
  const float len = glm::length(rel);
  // At the centre itself there is no direction to read, so the stored orbit stands.
  if (len > 1e-4f) {
    yaw = glm::degrees(std::atan2(rel.x, rel.z));
    pitch = glm::degrees(std::asin(std::clamp(rel.y / len, -1.0f, 1.0f)));
    distance = len;
  }
  // The limits win over the present position: a camera 20 metres out starts at the default maximum
  // of 12.
  pitch = std::clamp(pitch, min_pitch, max_pitch);
  distance = std::clamp(distance, min_distance, max_distance);
  want_yaw_ = yaw;
  want_pitch_ = pitch;
  want_distance_ = distance;
}

void OrbitCamera::late_update() {
  GameObject* t = target.get_if();
  if (!t) return;
  const Input& in = engine().input();
  // Drags only count when they began off the UI; the engine keeps them at zero otherwise.
  want_yaw_ += in.drag_delta.x * degrees_per_unit;
  want_pitch_ = std::clamp(want_pitch_ + in.drag_delta.y * degrees_per_unit, min_pitch, max_pitch);
  if (!in.pointer_over_ui) want_distance_ = std::clamp(want_distance_ - in.scroll * zoom_per_scroll, min_distance, max_distance);
  // Unscaled: the garage orbit works while the game is paused too.
  const float dt = engine().time().unscaled_delta();
  // Exponential easing closes the same share of the gap in a given time at any frame rate:
  // smoothing 12 over 1/60 s gives about 0.18.
  const float a = smoothing > 0.0f ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
  // Yaw is never wrapped to a range, so this interpolation cannot swing the long way round.
  apply(yaw + (want_yaw_ - yaw) * a, pitch + (want_pitch_ - pitch) * a, distance + (want_distance_ - distance) * a);
}

void OrbitCamera::apply(float yaw_deg, float pitch_deg, float dist) {
  yaw = yaw_deg;
  pitch = pitch_deg;
  distance = dist;
  GameObject* t = target.get_if();
  if (!t) return;
  const glm::vec3 center = t->position() + target_offset;
  const float y = glm::radians(yaw), p = glm::radians(pitch);
  object().set_position(center + glm::vec3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)) * distance);
  object().look_at(center);
}

}  // namespace rc
