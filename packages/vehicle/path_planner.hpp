#pragma once
// A path planner for a car on the ground plane: a search over positions and headings with the
// car's own turning circle, forward and reverse, around convex obstacle outlines, until the car's
// outline touches a goal outline. Pure geometry: the autopilot gathers the outlines from the
// physics world and drives the result.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace rc {

// A convex outline in the ground plane (x, z), counter-clockwise or clockwise.
struct Outline {
  std::vector<glm::vec2> points;
  glm::vec2 min{0.0f}, max{0.0f};  // bounds, filled by finish()
  void finish();
  bool empty() const { return points.size() < 3; }
};

// Convex hull of a point cloud; fewer than three distinct points give an empty outline.
Outline convex_outline(std::vector<glm::vec2> points);

// The car as the planner sees it. Heading 0 faces +z, 90 faces +x (clockwise seen from above).
struct CarShape {
  float length = 4.2f;
  float width = 1.8f;
  float center_offset = 0.0f;  // body centre ahead of the car's origin
  float wheelbase = 2.6f;      // the origin sits midway between the axles
  float max_steer_deg = 30.0f;
};

struct PlanPose {
  glm::vec2 position{0.0f};  // the car's origin
  float heading = 0.0f;      // radians
  int direction = 1;         // +1 forward, -1 reverse: how the car moves to get here
};

struct PlanOptions {
  float margin = 0.25f;         // clearance kept round the car's outline
  float reach = 0.3f;           // how far past its bumpers the car may be from the goal to count as touching
  float cell = 0.35f;           // metres per search cell
  int headings = 72;
  float step = 0.7f;            // arc length of one move
  float steer_fraction = 0.78f; // of full lock: tyres slip a little, and the driver needs room to correct
  int max_expansions = 250000;
  float reverse_cost = 1.6f;    // per metre, relative to forward
  float switch_cost = 3.0f;     // metres' worth, for each change of direction
  float weight = 2.0f;          // heuristic weight: quicker searches, slightly longer paths
  float bounds_margin = 12.0f;  // search area round start, goal and the obstacles near them
  // Parking: the car must meet the goal square on, along `align_axis` (either way round), with
  // its centre line within `align_offset` of `align_point`.
  bool align = false;
  glm::vec2 align_axis{0.0f, 1.0f};
  glm::vec2 align_point{0.0f};
  float align_degrees = 10.0f;
  float align_offset = 0.3f;
};

struct PlanResult {
  std::vector<PlanPose> poses;  // from the start, about every 0.2 m
  int expansions = 0;
  bool touched = false;         // the last pose touches the goal
};

// The rectangle of the car at a pose, grown by `grow` on every side.
Outline car_outline(const CarShape& car, glm::vec2 position, float heading, float grow = 0.0f, float grow_ends = 0.0f);
// The same for a heading given as its unit direction (sin, cos).
Outline car_outline(const CarShape& car, glm::vec2 position, glm::vec2 forward, float grow = 0.0f, float grow_ends = 0.0f);
bool outlines_overlap(const Outline& a, const Outline& b);

class PathPlanner {
 public:
  std::vector<Outline> obstacles;
  Outline goal;

  std::optional<PlanResult> plan(const CarShape& car, const PlanPose& start, const PlanOptions& options) const;
  // Whether the car at this pose keeps `margin` clear of every obstacle.
  bool free(const CarShape& car, glm::vec2 position, float heading, float margin) const;
};

}  // namespace rc
