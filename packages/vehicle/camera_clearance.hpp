#pragma once
// Keeps the view of the car clear: after the follow camera has moved, a ray from the car to the
// camera against the scenery's layers finds a lamp post, tree or wall in between, and the camera
// is drawn in front of it for the frame. It snaps in at once, holds a moment and eases back out;
// the follow camera starts each frame from its own place, so its lag and swing stay as they are.
// Props with no collision of their own (tree crowns, lamp heads, a banner over the road) can hide
// the car from a high view too: they come as view blocks, which draw the camera in the same way.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

// A box (or, round, the ellipsoid inside it) that hides what is behind it but stops nothing.
struct ViewBlock {
  glm::vec3 centre{0.0f};
  glm::vec3 half{0.5f};
  float yaw = 0.0f;  // degrees about up
  bool round = false;
};

// How far along the ray (unit `dir`) it enters the block, within max_distance; none from inside.
std::optional<float> ray_enters(const ViewBlock& b, glm::vec3 origin, glm::vec3 dir, float max_distance);

class CameraClearance : public Script<CameraClearance> {
 public:
  Ref<GameObject> target;
  int layer_mask = 0;          // the layers that can hide the car (bits of GameObject::layer)
  float pivot_height = 1.2f;   // the ray starts this far above the car's origin
  float margin = 0.4f;         // kept between the camera and what it was drawn in front of
  float min_distance = 1.5f;   // never closer to the pivot than this
  float return_rate = 3.0f;    // 1/s: how fast it eases back out once the way is clear
  float hold = 0.3f;           // seconds it stays in after the last hit: a grazed wall never pumps it
  std::shared_ptr<const std::vector<ViewBlock>> view_blocks;  // shared by every camera of the scene

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { target.remap(map); }

  // How far in front of its follow place the camera sits now (0: not drawn in).
  float pulled_in() const { return pulled_; }

  void update() override;
  void late_update() override;

 private:
  glm::vec3 follow_place_{0.0f};  // where the follow camera put it this frame
  float shown_ = -1.0f;           // distance from the pivot the camera is drawn at; <0 none
  float pulled_ = 0.0f;
  float since_hit_ = 0.0f;
  bool moved_ = false;
};

}  // namespace rc
