#pragma once
// Chase camera: sits behind and above the car and follows it with a little lag, looking a bit
// ahead. Switching the component off leaves the view where it is (the end of a parking run).
// The camera key (C, gamepad Y) cycles its views: chase, high behind, and top-down with the car's
// heading up the screen, the one for squeezing into a bay.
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

  enum class View { chase = 0, high = 1, top_down = 2 };
  static constexpr int view_count = 3;
  int view = 0;                 // a View; cycled by the camera key or next_view
  float high_distance = 9.0f;   // the high view: further back and well above
  float high_height = 8.0f;
  float top_height = 24.0f;     // the top-down view: this far above the car, centred this far
  float top_ahead = 5.0f;       // ahead of it so the way in front fills most of the screen
  bool use_device_input = true; // reads the camera key from engine.input()

  ChaseCamera() = default;
  explicit ChaseCamera(GameObject& t) : target(t) {}

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { target.remap(map); }
  // Jumps straight to the resting place behind the target (after a warp or at start).
  void snap();
  void next_view();

  void on_enable() override;
  void late_update() override;

 private:
  // Where the camera wants to be and what it looks at, for the current view.
  glm::vec3 goal_position(const GameObject& t) const;
  glm::vec3 look_point(const GameObject& t) const;
  glm::vec3 view_up() const;

  glm::vec3 heading_{0.0f, 0.0f, 1.0f};
  bool placed_ = false;
};

}  // namespace rc
