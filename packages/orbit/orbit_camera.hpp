#pragma once
// Drag to orbit a camera around a target, scroll or pinch to zoom, within limits (the garage's
// camera). It starts from wherever the camera is when it is switched on, so nothing jumps.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class OrbitCamera : public Script<OrbitCamera> {
 public:
  Ref<GameObject> target;
  glm::vec3 target_offset{0.0f, 0.6f, 0.0f};
  float degrees_per_unit = 0.3f;   // orbit per canvas unit dragged
  float zoom_per_scroll = 0.6f;    // metres per scroll step
  float min_distance = 3.5f;
  float max_distance = 12.0f;
  float min_pitch = 5.0f;          // degrees above the horizon
  float max_pitch = 60.0f;
  float smoothing = 12.0f;         // 1/s toward the wanted angles; 0 = immediate

  // Current orbit, degrees and metres.
  float yaw = 0.0f;
  float pitch = 20.0f;
  float distance = 6.0f;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { target.remap(map); }
  void on_enable() override;
  void late_update() override;

 private:
  void apply(float yaw_deg, float pitch_deg, float dist);
  float want_yaw_ = 0.0f, want_pitch_ = 20.0f, want_distance_ = 6.0f;
};

}  // namespace rc
