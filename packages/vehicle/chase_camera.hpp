#pragma once
// Chase camera: sits behind and above the car and follows it with a little lag, looking a bit
// ahead. Switching the component off leaves the view where it is (the end of a parking run).
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class ChaseCamera : public Script<ChaseCamera> {
 public:
  Ref<GameObject> target;
  float distance = 6.5f;        // behind the car, metres
  float height = 2.6f;          // above the car's origin
  float look_height = 1.0f;     // the point looked at, above the car's origin
  float look_ahead = 2.0f;      // metres ahead of the car
  float follow_rate = 6.0f;     // 1/s: how fast the camera closes the gap (higher is stiffer)
  float turn_rate = 4.0f;       // 1/s: how fast it swings round behind a turning car
  float base_fov = 55.0f;       // degrees; widens a little with speed
  float fov_per_kmh = 0.08f;
  float max_fov = 68.0f;

  ChaseCamera() = default;
  explicit ChaseCamera(GameObject& t) : target(t) {}

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { target.remap(map); }
  // Jumps straight to the resting place behind the target (after a warp or at start).
  void snap();

  void on_enable() override;
  void late_update() override;

 private:
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};
  bool placed_ = false;
};

}  // namespace rc
