#pragma once
// Turns the guidance arrow's model along the way to drive rather than the straight line: it
// points at a spot `lead` metres ahead on the road route to `goal`, so before a junction it shows
// the turn to take; with the goal behind, it shows the U-turn rather than a loop round the
// blocks. Near the goal, or with no road map or no route, it points where its parent
// (the arrow that looks straight at the goal) does. Its tip is raised by `tilt` ahead (lowered back), and it rolls
// about its own length so its flat face turns to `view`: a flat arrow then never shows its edge,
// whichever way it points. It hands the spot it follows to the goal's navigation target, so the
// off-screen dot leads the same way. Close to the goal, or with the goal on the move (a car to
// catch), it shrinks and rises so that what it leads to stays in sight.
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class RoutePointer : public Script<RoutePointer> {
 public:
  Ref<GameObject> goal;
  Ref<GameObject> vehicle;
  Ref<GameObject> view;  // the camera it shows its face to
  float lead = 26.0f;
  // A turn in the way further than this is pointed at itself, not cut across: from a pavement or
  // short of a corner the spot `lead` on would lie behind the buildings on the corner.
  float turn_within = 8.0f;
  float straight_within = 28.0f;  // ground distance to the goal where the route gives way
  float replan_seconds = 0.25f;
  float tilt = 20.0f;  // degrees the tip rises pointing ahead; it dips as far pointing back
  float start_search = 20.0f;  // lanes this close to the car may start the route
  float turn_around = 50.0f;   // metres a start against the car's heading counts extra
  float goal_search = 8.0f;    // lanes this close to the goal may end it
  // Metres a turn counts extra when planning: of ways about as long, the one with fewer turns
  // (a staircase across the grid is as short, and one missed turn of it loses the player).
  float turn_cost = 25.0f;
  // A goal off the streets (a yard behind a gate) this near is pointed at straight: the road way
  // would lead past it and back. So is a goal ahead whose route ends behind the car.
  float off_road_within = 70.0f;
  float small_within = 45.0f;  // ground distance to the goal where it starts to shrink and rise
  float moving_goal = 3.0f;    // m/s: a goal this fast is a car to keep in sight, however far
  float small_scale = 0.55f;
  float small_lift = 1.4f;     // metres it rises when small
  // Degrees off the car's heading it turns at most. Pointing back at the chase camera it would
  // show its tip end on, a blob that reads as "ahead"; turned this far to the side of the way
  // back, it plainly says "turn round".
  float most_back = 135.0f;
  // Seconds of notice a turn gets at speed. At a walking pace the arrow shows a corner itself until
  // `turn_within` short of it; at 90 km/h on the ring that leaves a third of a second to brake and
  // turn, so the faster the car, the further out it leads round the corner.
  float turn_seconds = 1.2f;
  struct Reach {
    float lead = 0.0f;
    float turn_within = 0.0f;
  };
  // The lead and turn distance for a car driving at `speed` m/s.
  Reach reach_at(float speed) const;

  // Read-outs: whether the last frame followed a route, and the spot it pointed at.
  bool routed = false;
  glm::vec3 aim{0.0f};
  float smallness = 0.0f;  // 0 full size, 1 shrunk and raised

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    goal.remap(map);
    vehicle.remap(map);
    view.remap(map);
  }
  void late_update() override;
  // Hidden (a cutscene, the ending), it no longer leads: the dot goes back to the goal itself.
  void on_disable() override;

  // The point `lead` metres on along `path` from where `at` lies nearest to it; the path's end
  // when less is left. A bend of more than 35 degrees from the way it starts, over `turn_within`
  // on, is where it stops: the corner itself (0 leads round every corner).
  static glm::vec3 ahead_on(const std::vector<glm::vec3>& path, glm::vec3 at, float lead, float turn_within = 0.0f);
  // `heading` turned back toward `car_forward` until it lies at most `degrees` off it, on the
  // side it lies (straight back: the left, across to the other lane).
  static glm::vec3 turned_at_most(glm::vec3 heading, glm::vec3 car_forward, float degrees);
  // The way planned last, from near the car to the goal; empty with no route.
  const std::vector<glm::vec3>& path() const { return path_; }
  // The leg of `path` (index of its first point) nearest to `at` in the ground plane, and how
  // far along it (0..1) the nearest spot lies; the path needs two points.
  struct Spot {
    std::size_t leg = 0;
    float t = 0.0f;
  };
  static Spot nearest_on(const std::vector<glm::vec3>& path, glm::vec3 at);

 private:
  void replan(const GameObject& car, const GameObject& target);
  std::vector<glm::vec3> path_;
  void keep_clear(GameObject& me, bool small);
  glm::vec3 goal_at_{0.0f};
  float since_plan_ = 1e9f;
  bool goal_off_road_ = false;
  glm::vec3 goal_last_{0.0f};
  float goal_speed_ = 0.0f;
  bool goal_seen_ = false;
};

}  // namespace rc
