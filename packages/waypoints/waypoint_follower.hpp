#pragma once
// Moves its object along a path of points at `speed`, turning toward the next point; the game
// reads and writes the speed and switches the component on and off. Kinematic mode moves the
// transform (a kinematic body follows it); force mode steers a dynamic body by its velocity.
#include <cmath>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class WaypointFollower : public Script<WaypointFollower> {
 public:
  enum class Mode { kinematic, force };

  // The path: the children of `path` in order when it is set, else `points` (world positions).
  Ref<GameObject> path;
  std::vector<glm::vec3> points;

  float speed = 4.0f;             // m/s; 0 stands still
  float turn_rate = 180.0f;       // degrees per second toward the next point
  float arrive_distance = 0.5f;   // a point counts as reached this close (ground plane)
  bool loop = true;               // else stop at the last point
  bool face_path = true;          // turn the object toward where it goes
  bool keep_height = true;        // move in the ground plane; the object keeps its height
  Mode mode = Mode::kinematic;
  float max_force = 8000.0f;      // force mode: newtons available to reach the wanted velocity
  float hold_force = INFINITY;    // force mode: the most it holds still with once nearly stopped
  // Force mode: a hit from a body tagged so (or under one) holds this one still for
  // `yield_seconds`, and one resting against its front holds it until it has gone as long;
  // empty yields to nothing.
  std::string yield_tag;
  float yield_seconds = 1.5f;
  // Force mode: farther than this from the object tagged `yield_tag` the body turns kinematic
  // and follows the path as in kinematic mode, so a far car costs no contact tests with the
  // ground it glides over; 0 keeps it a body always.
  float body_range = 0.0f;

  int current = 0;                // index of the point being driven to
  bool finished = false;          // reached the end of a non-looping path

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { path.remap(map); }
  int point_count() const;
  glm::vec3 point(int index) const;
  // Starts the path again from the point nearest to the object.
  void restart_from_nearest();

  void update() override;
  void fixed_update() override;
  void on_collision_enter(const Collision& collision) override { yield_to(collision, true); }
  void on_collision_stay(const Collision& collision) override { yield_to(collision, false); }
  bool yielding() const { return yield_left_ > 0.0f; }

 private:
  void advance(float dt, bool physics_step);
  void yield_to(const Collision& collision, bool hit);
  void choose_body_or_path();
  float yield_left_ = 0.0f;
  bool on_path_ = false;  // kinematic while far from `yield_tag`
};

}  // namespace rc
