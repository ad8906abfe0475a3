#pragma once
// The autopilot: plans a way for the car it sits on to a target object (round every solid thing
// that is not passable) and drives it there with the car's own pedals and steering, forward and
// in reverse, as a careful driver would. Scripts and tests use it to prove a level can be won by
// driving; it never moves the car by hand.
//
// Where the scene has a road map and the target is further than `road_distance`, it first drives
// the lanes of the route planner's way at road speeds, slowing for turns and for a car ahead, and
// plans the last few metres round the obstacles as above. A target that moves (a car to follow
// or to catch) is routed to again as it goes, and once close, driven straight at until touched.
//
// On the way it waits on a ride (a platform with an animator, such as a car lift) until the ride
// is over, and stops short of a gate (a barrier arm) until the gate has opened.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "packages/vehicle/path_planner.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

class Animator;
class Rigidbody;
class Collider;
class VehicleController;

class Autopilot : public Script<Autopilot> {
 public:
  enum class Status { idle, driving, arrived, failed };

  // Tags of solid things the car may touch or pass over (ground, pickups).
  std::vector<std::string> passable_tags{"Ground"};
  // Tags of solid arms that move out of the way; planned through, waited for.
  std::vector<std::string> gate_tags;
  // Tags of platforms with an animator that carry the car; the car stops on them until the ride ends.
  std::vector<std::string> ride_tags;

  float cruise_speed = 2.6f;   // m/s forward
  float reverse_speed = 1.7f;  // m/s backward
  float road_distance = 30.0f;  // metres: further than this, and with a road map, it takes the roads
  float road_speed = 13.0f;     // m/s on a straight
  float corner_accel = 3.5f;    // m/s^2 sideways in a turn
  float road_brake = 3.0f;      // m/s^2 slowing for a turn or the route's end
  // False: touching the target ends the drive at once, at speed, instead of stopping there
  // first (ramming a car on the move, where the next drive follows straight on).
  bool stop_on_touch = true;
  PlanOptions options;
  std::vector<float> margins{0.3f, 0.22f, 0.15f, 0.08f, 0.04f};
  int max_replans = 6;

  // Read-outs.
  Status status = Status::idle;
  std::string message;  // why it failed
  int replans = 0;
  int expansions = 0;   // of the last plan
  float plan_ms = 0.0f; // of the last plan
  float margin_used = 0.0f;
  int segments = 0;     // direction changes + 1 in the current plan
  float road_length = 0.0f;  // of the lane route, when it took the roads
  float distance = 0.0f;  // metres driven
  float max_error = 0.0f; // farthest the car strayed from the planned line

  static TypeInfo reflect();
  static const char* status_name(Status s);

  // Plans and starts the drive; the status says when it is over.
  void drive_to(GameObject& target);
  void cancel();

  void fixed_update() override;
  void late_update() override;
  void on_collision_enter(const Collision& collision) override;
  void on_trigger_enter(GameObject& other) override;
  void on_disable() override;

 private:
  struct Segment {
    int begin = 0, end = 0;  // poses [begin, end)
    int direction = 1;
    Ref<Animator> ride;      // wait here until this ride is over
  };
  struct Gate {
    Ref<Collider> collider;
  };
  enum class Phase { align, run, stop, ride_wait, creep, halt };

  bool plan();
  // The roads: a lane route to the target; false when there is no road map or no need for it.
  // `near` also takes the roads to a target closer than road_distance (one on the move).
  bool plan_roads(bool near = false);
  bool in_sight(const GameObject& target, float range) const;
  void drive_roads(float dt);
  void chase(float dt, float speed, float heading, glm::vec2 rear);
  float road_speed_at(std::size_t index, float along) const;
  // The body ahead within range at bumper height, if any.
  const Rigidbody* car_ahead(float range) const;
  bool touched_target(const GameObject& other) const;
  void finish(Status s, std::string why = {});
  void apply(float throttle, float brake, float steer);
  CarShape shape() const;
  float steer_toward(const glm::vec2& rear, float heading, const glm::vec2& target, float speed_kmh) const;
  glm::vec2 lookahead_point(const Segment& seg, const glm::vec2& rear, float ahead) const;
  bool gate_ahead(const Segment& seg) const;
  float remaining_in(const Segment& seg, glm::vec2 origin) const;

  Ref<GameObject> target_;
  bool needs_contact_ = false;  // the target has a collider the car must meet
  bool touched_ = false;
  std::vector<PlanPose> path_;
  std::vector<float> along_;  // cumulative path length
  std::vector<Segment> segs_;
  std::vector<Gate> gates_;
  std::vector<Outline> obstacles_;  // of the last plan
  int seg_ = 0;
  int index_ = 0;
  Phase phase_ = Phase::align;
  float phase_time_ = 0.0f;
  float still_time_ = 0.0f;
  float creep_left_ = 0.0f;
  glm::vec3 last_position_{0.0f};
  bool on_roads_ = false;
  std::vector<glm::vec2> road_;       // the lane route, every metre or so
  std::vector<float> road_along_;     // cumulative length
  std::vector<float> road_limit_;     // speed the turn at each point allows
  std::size_t road_index_ = 0;
  float road_stuck_ = 0.0f;
  float road_reverse_ = 0.0f;         // seconds left backing away from something
  float road_waited_ = 0.0f;          // seconds held by a car ahead
  float road_push_on_ = 0.0f;         // seconds left ignoring it after a long wait
  int road_replans_ = 0;
  glm::vec2 road_goal_{0.0f};         // where the target was when the route was made
  glm::vec2 target_last_{0.0f};
  glm::vec2 target_velocity_{0.0f};   // estimated from its steps
  float road_check_ = 0.0f;           // seconds to the next look at where the target went
  bool target_moving_ = false;
  bool chasing_ = false;
  float chase_still_ = 0.0f;          // seconds the chased target has stood
  DriveInput input_;
};

}  // namespace rc
