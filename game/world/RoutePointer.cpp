#include "game/world/RoutePointer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/navhud/navigation_hud.hpp"
#include "packages/roads/road_map.hpp"

namespace rc {

namespace {

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

TypeInfo RoutePointer::reflect() {
  return TypeBuilder<RoutePointer>("RoutePointer")
      .field("goal", &RoutePointer::goal)
      .field("vehicle", &RoutePointer::vehicle)
      .field("view", &RoutePointer::view)
      .field("lead", &RoutePointer::lead)
      .field("turn_within", &RoutePointer::turn_within)
      .field("straight_within", &RoutePointer::straight_within)
      .field("replan_seconds", &RoutePointer::replan_seconds)
      .field("tilt", &RoutePointer::tilt)
      .field("start_search", &RoutePointer::start_search)
      .field("turn_around", &RoutePointer::turn_around)
      .field("goal_search", &RoutePointer::goal_search)
      .field("turn_cost", &RoutePointer::turn_cost)
      .field("off_road_within", &RoutePointer::off_road_within)
      .field("small_within", &RoutePointer::small_within)
      .field("moving_goal", &RoutePointer::moving_goal)
      .field("small_scale", &RoutePointer::small_scale)
      .field("small_lift", &RoutePointer::small_lift)
      .field("most_back", &RoutePointer::most_back)
      .field("turn_seconds", &RoutePointer::turn_seconds)
      .field("smallness", &RoutePointer::smallness)
      .field("routed", &RoutePointer::routed)
      .field("aim", &RoutePointer::aim);
}

RoutePointer::Spot RoutePointer::nearest_on(const std::vector<glm::vec3>& path, glm::vec3 at) {
  Spot best;
  float best_d = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const glm::vec3 a = flat(path[i]), ab = flat(path[i + 1]) - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(flat(at) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(flat(at) - (a + ab * t));
    if (d < best_d) {
      best_d = d;
      best = {i, t};
    }
  }
  return best;
}

glm::vec3 RoutePointer::ahead_on(const std::vector<glm::vec3>& path, glm::vec3 at, float lead, float turn_within) {
  if (path.empty()) return at;
  if (path.size() == 1) return path.front();
  const auto [best, best_t] = nearest_on(path, at);
  glm::vec3 from = path[best] + (path[best + 1] - path[best]) * best_t;
  const glm::vec3 first = flat(path[best + 1]) - flat(path[best]);
  const float first_len = glm::length(first);
  const float bend_cos = std::cos(glm::radians(35.0f));
  float left = lead;
  for (std::size_t i = best + 1; i < path.size(); ++i) {
    const float seg = glm::length(flat(path[i]) - flat(from));
    if (seg >= left) return from + (path[i] - from) * (left / seg);
    left -= seg;
    from = path[i];
    if (turn_within > 0.0f && first_len > 1e-3f && i + 1 < path.size() && lead - left > turn_within) {
      const glm::vec3 next = flat(path[i + 1]) - flat(path[i]);
      const float next_len = glm::length(next);
      if (next_len > 1e-3f && glm::dot(first, next) / (first_len * next_len) < bend_cos) return path[i];
    }
  }
  return path.back();
}


glm::vec3 RoutePointer::turned_at_most(glm::vec3 heading, glm::vec3 car_forward, float degrees) {
  const glm::vec3 f = flat(car_forward);
  if (glm::length(f) < 1e-4f || glm::length(flat(heading)) < 1e-4f) return heading;
  float a = heading_degrees_of(heading) - heading_degrees_of(f);
  while (a <= -180.0f) a += 360.0f;
  while (a > 180.0f) a -= 360.0f;
  if (std::abs(a) <= degrees) return heading;
  // Straight back counts as the left side: the way across to the other lane.
  const float h = glm::radians(heading_degrees_of(f) + (a > 0.0f && a < 180.0f ? degrees : -degrees));
  return {std::sin(h), 0.0f, std::cos(h)};
}

void RoutePointer::replan(const GameObject& car, const GameObject& target) {
  path_.clear();
  since_plan_ = 0.0f;
  goal_off_road_ = false;
  const std::vector<RoadMap*> maps = engine().components<RoadMap>();
  if (maps.empty() || !maps.front()->network) return;
  const RoadNetwork& net = *maps.front()->network;
  const glm::vec3 heading = flat(car.forward());
  // Every lane close by may start the way: the one the car drives along, the one beside it (a
  // U-turn, worth taking when the goal lies behind), the cross streets of a junction or of the
  // kerb it ended up on. A goal on a street is reached from either of its lanes. The shortest way
  // wins, a start against the car's heading paying extra.
  struct End {
    const Lane* lane;
    glm::vec3 at;
    float off;
  };
  std::vector<End> starts, goals;
  for (std::size_t i = 0; i < net.lanes().size(); ++i) {
    const Lane* lane = &net.lanes()[i];
    if (const LanePoint p = net.point_on(static_cast<int>(i), car.position()); p.distance <= start_search)
      starts.push_back({lane, p.position, p.distance});
    if (const LanePoint p = net.point_on(static_cast<int>(i), target.position()); p.distance <= goal_search)
      goals.push_back({lane, p.position, p.distance});
  }
  float best = std::numeric_limits<float>::max();
  for (const End& s : starts) {
    const float against = glm::dot(s.lane->direction, heading) < 0.0f ? turn_around : 0.0f;
    for (const End& g : goals) {
      if (s.off + against + g.off >= best) continue;
      const std::optional<Route> route = net.route(s.at, g.at, s.lane->direction, turn_cost);
      if (!route || route->points.empty()) continue;
      const float score = s.off + against + route->length + g.off;
      if (score < best) {
        best = score;
        path_ = route->points;
      }
    }
  }
  // Off the streets (a yard, a chase car on the grass): the usual plan to the nearest lane.
  goal_off_road_ = goals.empty();
  if (goals.empty())
    if (const std::optional<Route> route = net.route(car.position(), target.position(), car.forward(), turn_cost))
      path_ = route->points;
}

void RoutePointer::late_update() {
  GameObject* car = vehicle.get_if();
  GameObject* target = goal.get_if();
  GameObject& me = object();
  routed = false;
  bool small = false;
  glm::vec3 heading = me.parent() ? me.parent()->forward() : me.forward();
  if (car && target) {
    const float dt = engine().time().delta();
    since_plan_ += dt;
    // A goal that moved on (the next objective) needs a new plan at once.
    if (since_plan_ >= replan_seconds || glm::length(target->position() - goal_at_) > 1.0f) {
      replan(*car, *target);
      goal_at_ = target->position();
    }
    // How fast the goal drives, smoothed; a jump to the next objective is no speed.
    const float step = glm::length(flat(target->position() - goal_last_));
    if (goal_seen_ && dt > 0.0f && step < 5.0f) goal_speed_ += (step / dt - goal_speed_) * std::min(1.0f, dt * 4.0f);
    goal_last_ = target->position();
    goal_seen_ = true;

    const glm::vec3 to_goal = flat(target->position() - car->position());
    const float distance = glm::length(to_goal);
    const glm::vec3 car_heading = flat(car->forward());
    const bool end_behind = !path_.empty() && glm::dot(flat(path_.back() - car->position()), car_heading) < 0.0f &&
                            glm::dot(to_goal, car_heading) > 0.0f;
    const bool straight = distance <= straight_within || (distance <= off_road_within && (goal_off_road_ || end_behind));
    if (!path_.empty() && !straight) {
      glm::vec3 v = car->get<Rigidbody>() ? car->get<Rigidbody>()->velocity() : glm::vec3(0.0f);
      v.y = 0.0f;
      const Reach reach = reach_at(glm::length(v));
      aim = ahead_on(path_, car->position(), reach.lead, reach.turn_within);
      const glm::vec3 d = aim - me.position();
      if (std::hypot(d.x, d.z) > 0.5f) {
        routed = true;
        heading = d;
      }
    }
    if (NavTarget* nav = target->get<NavTarget>()) nav->way = routed ? std::optional<glm::vec3>(aim) : std::nullopt;
    small = distance <= small_within || goal_speed_ >= moving_goal;
  }
  keep_clear(me, small);
  heading.y = 0.0f;
  if (glm::length(heading) < 1e-4f) return;
  heading = glm::normalize(heading);
  // The tip rises for a way ahead and dips for one back: raised while it points at the chase
  // camera it would look as if it pointed ahead.
  float facing = 1.0f;
  if (car) {
    heading = turned_at_most(heading, car->forward(), most_back);
    if (const glm::vec3 f = flat(car->forward()); glm::length(f) > 1e-4f) facing = glm::dot(heading, glm::normalize(f));
  }
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  const float t = glm::radians(tilt) * facing;
  const glm::vec3 along = heading * std::cos(t) + up * std::sin(t);
  // The face's normal: toward the camera as far as it can be while square to the arrow's length.
  glm::vec3 face = up - along * glm::dot(up, along);
  if (const GameObject* cam = view.get_if()) {
    const glm::vec3 to_cam = cam->position() - me.position();
    const glm::vec3 side = to_cam - along * glm::dot(to_cam, along);
    if (glm::length(side) > 1e-3f) face = side;
  }
  face = glm::normalize(face);
  const glm::vec3 right = glm::cross(face, along);
  me.set_rotation(glm::quat_cast(glm::mat3(right, face, along)));
}

RoutePointer::Reach RoutePointer::reach_at(float speed) const {
  const float within = std::max(turn_within, turn_seconds * std::max(speed, 0.0f));
  // Far enough on to point round the corner once it is within reach.
  return {.lead = std::max(lead, within + 6.0f), .turn_within = within};
}

void RoutePointer::on_disable() {
  if (GameObject* target = goal.get_if())
    if (NavTarget* nav = target->get<NavTarget>()) nav->way.reset();
}

void RoutePointer::keep_clear(GameObject& me, bool small) {
  // Eased over about a third of a second, so passing the threshold does not make it pop.
  const float rate = std::min(1.0f, engine().time().delta() * 3.0f);
  smallness += ((small ? 1.0f : 0.0f) - smallness) * rate;
  const float k = 1.0f + (small_scale - 1.0f) * smallness;
  me.local_scale = glm::vec3(k);
  me.local_position.y = small_lift * smallness;
}

}  // namespace rc
