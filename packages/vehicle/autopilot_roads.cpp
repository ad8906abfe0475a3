// The autopilot on the roads: a lane route from the road map, driven with pure pursuit at road
// speeds that drop for each turn the route takes, for a car ahead and towards the route's end,
// where the close-quarters planner takes over for the last few metres.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/roads/road_map.hpp"
#include "packages/vehicle/autopilot.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

constexpr float road_step = 1.0f;     // metres between the route's points
constexpr float handoff = 6.0f;       // metres before the route's end: the planner takes over
constexpr float handoff_speed = 2.5f; // m/s at the hand-over, the planner's own pace
constexpr float off_route = 8.0f;     // metres off the route: find a new one
constexpr int max_road_replans = 6;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
glm::vec2 dir_of(float heading) { return {std::sin(heading), std::cos(heading)}; }

float angle_between(glm::vec2 a, glm::vec2 b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-4f || lb < 1e-4f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

}  // namespace

bool Autopilot::plan_roads(bool near) {
  on_roads_ = false;
  const RoadMap* map = engine().component<RoadMap>();
  GameObject* target = target_.get_if();
  if (!map || !map->network || !target) return false;
  GameObject& car = object();
  const glm::vec3 here = car.position();
  if (!near && glm::length(flat(target->position()) - flat(here)) <= road_distance) return false;
  const std::optional<Route> route = map->network->route(here, target->position(), car.forward());
  if (!route || route->points.size() < 2) return false;

  // Every metre along the lanes, from where the car is.
  road_.clear();
  road_.push_back(flat(route->points.front()));
  for (std::size_t i = 1; i < route->points.size(); ++i) {
    const glm::vec2 a = flat(route->points[i - 1]), b = flat(route->points[i]);
    const float len = glm::length(b - a);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / road_step)));
    for (int s = 1; s <= steps; ++s) road_.push_back(a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)));
  }
  road_along_.assign(road_.size(), 0.0f);
  for (std::size_t i = 1; i < road_.size(); ++i) road_along_[i] = road_along_[i - 1] + glm::length(road_[i] - road_[i - 1]);
  if (road_along_.back() < (near ? 1.0f : handoff * 2.0f)) return false;

  // The speed each point's turn allows: the heading change over a few metres gives its radius.
  road_limit_.assign(road_.size(), road_speed);
  constexpr std::size_t span = 3;
  for (std::size_t i = span; i + span < road_.size(); ++i) {
    const float turn = angle_between(road_[i] - road_[i - span], road_[i + span] - road_[i]);
    const float arc = road_along_[i + span] - road_along_[i - span];
    if (turn < 1e-3f) continue;
    const float radius = arc / turn;
    road_limit_[i] = std::min(road_speed, std::sqrt(corner_accel * radius));
  }
  road_length = road_along_.back();
  road_goal_ = flat(target->position());
  if (!chasing_) {
    target_last_ = road_goal_;
    target_velocity_ = glm::vec2(0.0f);
  }
  road_check_ = 0.5f;
  chasing_ = false;
  road_index_ = 0;
  road_stuck_ = 0.0f;
  road_reverse_ = 0.0f;
  road_waited_ = 0.0f;
  road_push_on_ = 0.0f;
  on_roads_ = true;
  if (!near) {
    char line[160];
    std::snprintf(line, sizeof line, "autopilot: %.1f m of road to %s over %zu lanes", static_cast<double>(road_length),
                  target->name.c_str(), route->lanes.size());
    log().info(line);
  }
  return true;
}

float Autopilot::road_speed_at(std::size_t index, float along) const {
  // The fastest speed from which every limit ahead can still be met braking at road_brake.
  float want = road_speed;
  const float end = road_along_.back() - handoff;
  if (!target_moving_)
    want = std::min(want, std::sqrt(handoff_speed * handoff_speed + 2.0f * road_brake * std::max(0.0f, end - along)));
  const float reach = road_speed * road_speed / (2.0f * road_brake) + 5.0f;
  for (std::size_t j = index; j < road_.size() && road_along_[j] - along < reach; ++j) {
    const float d = std::max(0.0f, road_along_[j] - along);
    want = std::min(want, std::sqrt(road_limit_[j] * road_limit_[j] + 2.0f * road_brake * d));
  }
  return want;
}

const Rigidbody* Autopilot::car_ahead(float range) const {
  // A body ahead (a car, a pushed crate) at bumper height, other than the target; scenery is
  // not on the layers this ray sees, and static level pieces are left to the planner at the end.
  const GameObject& car = object();
  const Rigidbody* self = car.get<Rigidbody>();
  const CarShape s = shape();
  glm::vec3 fwd = car.forward();
  fwd.y = 0.0f;
  if (glm::length(fwd) < 1e-3f) return nullptr;
  fwd = glm::normalize(fwd);
  const glm::vec3 side{fwd.z, 0.0f, -fwd.x};
  PhysicsWorld& world = PhysicsWorld::of(engine());
  const glm::vec3 nose = car.position() + fwd * (s.length * 0.5f + s.center_offset + 0.2f) + glm::vec3(0, 0.7f, 0);
  for (float lateral : {0.0f, -0.6f, 0.6f}) {
    const auto hit = world.raycast(nose + side * (lateral * s.width), fwd, range);
    if (!hit || !hit->rigidbody || hit->rigidbody == self) continue;
    if (touched_target(hit->rigidbody->object())) continue;  // the car it is after is no obstacle
    return hit->rigidbody;
  }
  return nullptr;
}

void Autopilot::drive_roads(float dt) {
  VehicleController* v = object().get<VehicleController>();
  GameObject& car = object();
  const CarShape s = shape();
  const float heading = std::atan2(car.forward().x, car.forward().z);
  const glm::vec2 origin = flat(car.position());
  const glm::vec2 rear = origin - dir_of(heading) * (s.wheelbase * 0.5f);
  const float speed = v->speed_kmh / 3.6f;

  // Where the target goes: one on the move is routed to again and again, and driven straight
  // at once it is close and in plain sight.
  GameObject* target = target_.get_if();
  if (!target) return finish(Status::failed, "the target is gone");
  const glm::vec2 goal = flat(target->position());
  target_velocity_ += ((goal - target_last_) / dt - target_velocity_) * 0.2f;
  target_last_ = goal;
  target_moving_ = glm::length(target_velocity_) > 1.0f;
  if (chasing_ || (target_moving_ && glm::length(goal - origin) < 15.0f && in_sight(*target, 15.0f)))
    return chase(dt, speed, heading, rear);
  road_check_ -= dt;
  if (road_check_ <= 0.0f) {
    road_check_ = target_moving_ ? 0.25f : 0.5f;
    if ((target_moving_ || glm::length(goal - road_goal_) > 8.0f) && !plan_roads(target_moving_)) {
      if (!plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
      return;
    }
  }

  // Progress: the nearest point a little way on from the last.
  float best_d = glm::length(road_[road_index_] - origin);
  for (std::size_t i = road_index_ + 1; i < std::min(road_.size(), road_index_ + 40); ++i) {
    const float d = glm::length(road_[i] - origin);
    if (d < best_d) {
      best_d = d;
      road_index_ = i;
    }
  }
  max_error = std::max(max_error, road_reverse_ > 0.0f ? 0.0f : best_d);
  const float along = road_along_[road_index_];

  if (road_reverse_ > 0.0f) {
    // Backing away from whatever stopped it, wheels turned the other way, then a new route.
    road_reverse_ -= dt;
    const glm::vec2 ahead = road_[std::min(road_.size() - 1, road_index_ + 6)];
    const float steer = steer_toward(rear, heading, ahead, v->speed_kmh);
    apply(0.0f, 0.7f, -steer);
    if (road_reverse_ <= 0.0f) {
      if (++road_replans_ > max_road_replans) return finish(Status::failed, "stuck on the road");
      ++replans;
      if (!plan_roads() && !plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
    }
    return;
  }
  if (best_d > off_route) {
    if (++road_replans_ > max_road_replans) return finish(Status::failed, "lost the road");
    ++replans;
    if (!plan_roads() && !plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
    return;
  }
  if (road_along_.back() - along <= handoff && target_moving_) {
    road_check_ = 0.0f;  // the route's end is where it was: look again next step
  } else if (road_along_.back() - along <= handoff) {
    // Close by: the planner finds the last metres round whatever is there.
    on_roads_ = false;
    if (!plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
    return;
  }

  const float lookahead = std::clamp(3.0f + 0.55f * std::abs(speed), 4.5f, 13.0f);
  std::size_t aim = road_index_;
  while (aim + 1 < road_.size() && road_along_[aim] - along < lookahead) ++aim;
  const float steer = steer_toward(rear, heading, road_[aim], v->speed_kmh);

  float want = road_speed_at(road_index_, along);
  const float stop_range = 3.0f + speed * speed / (2.0f * road_brake) + 0.6f * std::max(0.0f, speed);
  // Held by a car ahead. One crossing our way may be waiting on us in turn and never move, so
  // after a long wait behind a crossing car this one edges on for a moment; a car going our
  // way is never waiting on us, and is waited for.
  if (road_push_on_ > 0.0f) {
    road_push_on_ -= dt;
    want = std::min(want, 2.0f);
  } else if (const Rigidbody* other = car_ahead(stop_range)) {
    want = 0.0f;
    road_waited_ += dt;
    const glm::vec3 of = other->object().forward();
    const bool crossing = std::abs(glm::dot(glm::normalize(glm::vec2(of.x, of.z) + 1e-6f), dir_of(heading))) < 0.85f;
    if (crossing && road_waited_ > 6.0f) {
      road_waited_ = 0.0f;
      road_push_on_ = 2.0f;
    }
  } else {
    road_waited_ = 0.0f;
  }

  if (want > 1.0f && std::abs(speed) < 0.3f && road_push_on_ <= 0.0f) {
    road_stuck_ += dt;
    if (road_stuck_ > 2.5f) {
      road_stuck_ = 0.0f;
      road_reverse_ = 1.5f;
    }
  } else {
    road_stuck_ = 0.0f;
  }

  if (want < 0.3f && std::abs(speed) < 0.6f) return apply(0.0f, 0.0f, steer);  // held, never reversing
  if (speed < -0.3f) return apply(1.0f, 0.0f, steer);                             // rolling back: the pedal brakes it
  const float err = want - speed;
  if (err >= 0.0f) return apply(std::clamp(0.25f * err + 0.1f, 0.0f, 1.0f), 0.0f, steer);
  if (err < -0.3f) return apply(0.0f, std::clamp(-0.35f * err, 0.0f, 1.0f), steer);
  apply(0.0f, 0.0f, steer);
}

bool Autopilot::in_sight(const GameObject& target, float range) const {
  // Nothing between the two but the target itself (scenery included).
  const glm::vec3 from = object().position() + glm::vec3(0, 0.8f, 0);
  const glm::vec3 to = target.position() + glm::vec3(0, 0.3f, 0);
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len > range) return false;
  if (len < 1e-3f) return true;
  const auto hit = PhysicsWorld::of(engine()).raycast(from, d / len, len, all_layers);
  if (!hit) return true;
  for (const GameObject* p = hit->object; p; p = p->parent())
    if (p == &target || p == &object()) return true;
  return false;
}

void Autopilot::chase(float dt, float speed, float heading, glm::vec2 rear) {
  GameObject& car = object();
  GameObject& target = *target_.get_if();  // drive_roads checked it
  const glm::vec2 origin = flat(car.position());
  const glm::vec2 goal = flat(target.position());
  const float gap = glm::length(goal - origin);
  chasing_ = true;
  // Out of sight or left behind: back to the lanes.
  if (gap > 25.0f || !in_sight(target, 25.0f)) {
    chasing_ = false;
    if (!plan_roads(true) && !plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
    return;
  }
  // It stopped: the planner finds the last metres as for any standing target.
  chase_still_ = glm::length(target_velocity_) < 0.5f ? chase_still_ + dt : 0.0f;
  if (chase_still_ > 2.0f) {
    chasing_ = false;
    on_roads_ = false;
    chase_still_ = 0.0f;
    if (!plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
    return;
  }
  // Aim where it will be by the time this car gets there, and close in a little faster.
  const float lead = std::clamp(gap / std::max(2.0f, std::abs(speed)), 0.0f, 2.0f);
  glm::vec2 aim = goal + target_velocity_ * lead;
  // Further back than the look-ahead, follow the target's lane rather than the straight line to
  // where it will be: that line runs shallow along the kerb when a bump has put this car there,
  // and the lamp posts stand just behind the kerb.
  const float lookahead = std::clamp(3.0f + 0.55f * std::abs(speed), 4.5f, 13.0f);
  if (const RoadMap* map = engine().component<RoadMap>(); map && map->network && gap > lookahead) {
    const glm::vec3 heading3{target_velocity_.x, 0.0f, target_velocity_.y};
    if (const std::optional<LanePoint> lane = map->network->nearest(target.position(), heading3); lane && lane->distance < 2.0f) {
      const LanePoint mine = map->network->point_on(lane->lane, car.position());
      const float ahead = mine.along + lookahead;
      if (mine.distance < 8.0f && ahead < lane->along) aim = flat(mine.position + lane->direction * (ahead - mine.along));
    }
  }
  const float steer = steer_toward(rear, heading, aim, object().get<VehicleController>()->speed_kmh);
  const float want = std::min(road_speed, glm::length(target_velocity_) + 3.0f + 0.1f * gap);
  if (std::abs(speed) < 0.3f) {
    road_stuck_ += dt;
    if (road_stuck_ > 2.5f) {
      road_stuck_ = 0.0f;
      road_reverse_ = 1.5f;
      chasing_ = false;
      return;
    }
  } else {
    road_stuck_ = 0.0f;
  }
  if (speed < -0.3f) return apply(1.0f, 0.0f, steer);
  const float err = want - speed;
  if (err >= 0.0f) return apply(std::clamp(0.25f * err + 0.1f, 0.0f, 1.0f), 0.0f, steer);
  if (err < -0.3f) return apply(0.0f, std::clamp(-0.35f * err, 0.0f, 1.0f), steer);
  apply(0.0f, 0.0f, steer);
}

}  // namespace rc
