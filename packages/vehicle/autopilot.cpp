/*
 * Drives a car to a target object by planning a path of poses and following it through the vehicle
 * controller's pedals and steering. drive_to resets the state and tries plan_roads first;
 * otherwise plan turns the scene's colliders into flat outlines and cuts the path it finds into
 * runs of one direction. fixed_update takes a run through align, run and stop, with ride_wait,
 * creep and halt as side phases, while seg_, index_ and phase_ record where the car is. The
 * contact callbacks just set touched_, which the next fixed_update acts on. finish ends a drive
 * and releases the controls.
 */
#include "packages/vehicle/autopilot.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

// Heights above the car's wheels that count: lower is kerb paint, higher is over the roof.
constexpr float band_low = 0.12f;
constexpr float band_high = 2.6f;
constexpr float stopped_speed = 0.08f;  // m/s
// Has to stay above zero: the car approaches a run's end ever more slowly and may rest slightly
// short of it.
constexpr float segment_done = 0.05f;   // metres short of a segment's end that count as there

// The second component holds world z, so .y of these flat vectors is not a height.
glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
glm::vec2 dir_of(float heading) { return {std::sin(heading), std::cos(heading)}; }
// Radians, 0 along +z and pi/2 along +x, hence x as the first argument of atan2; dir_of turns the
// angle back into a direction.
float heading_of(const GameObject& o) {
  const glm::vec3 f = o.forward();
  return std::atan2(f.x, f.z);
}

// The root counts as within itself, so colliders on the car or target and on their children are
// both matched.
bool within(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

bool tagged(const GameObject& o, const std::vector<std::string>& tags) {
  return std::find(tags.begin(), tags.end(), o.tag) != tags.end();
}

// The collider as a box in its object's frame: centre and half extents.
bool local_box(const Collider& c, glm::vec3& center, glm::vec3& half) {
  const ShapeDesc s = c.shape();
  center = c.center;
  switch (s.kind) {
    // Box sizes are full extents and get halved, while size.x of the round shapes is already a
    // radius.
    case ShapeDesc::Kind::box: half = s.size * 0.5f; return true;
    case ShapeDesc::Kind::sphere: half = glm::vec3(s.size.x); return true;
    case ShapeDesc::Kind::capsule:
    case ShapeDesc::Kind::cylinder: {
      half = glm::vec3(s.size.x);
      // The half height is at least the radius, so a capsule of radius 0.5 and height 0.6 still
      // gets 0.5 along its axis. The clamp keeps the axis a valid vec3 index.
      half[std::clamp(s.axis, 0, 2)] = std::max(s.size.y * 0.5f, s.size.x);
      return true;
    }
    // A mesh gives no box, so it adds no footprint points and does not become an obstacle in
    // plan().
    case ShapeDesc::Kind::mesh: return false;
  }
  return false;
}

// What of the collider lies between two heights, seen from above: the corners of its box inside
// the slab and the points where its edges cross the slab's faces, wrapped in a hull.
void footprint_points(const Collider& c, float lo, float hi, std::vector<glm::vec2>& out) {
  glm::vec3 center, half;
  if (!local_box(c, center, half)) return;
  const glm::mat4 m = c.object().world_matrix();
  glm::vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local = center + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    corner[i] = glm::vec3(m * glm::vec4(local, 1.0f));
    if (corner[i].y >= lo && corner[i].y <= hi) out.push_back(flat(corner[i]));
  }
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1) {
      // Going only from a clear bit to a set one visits each of the box's 12 edges once.
      if (i & bit) continue;
      const glm::vec3 a = corner[i], b = corner[i | bit];
      for (float plane : {lo, hi}) {
        // Strictly opposite signs mean the edge really crosses the plane, which also keeps the
        // division below from being by zero. An end lying exactly on a plane was already taken as
        // a corner. A wall from -1 m to 5 m has no corner inside a slab of 0.12 to 2.6 m, yet its
        // four upright edges give eight points here.
        if ((a.y - plane) * (b.y - plane) >= 0.0f) continue;
        const float t = (plane - a.y) / (b.y - a.y);
        out.push_back(flat(a + (b - a) * t));
      }
    }
}

// A round collider (a pickup) as a polygon inside its circle, so meeting the polygon means
// meeting the collider.
bool round_points(const Collider& c, std::vector<glm::vec2>& out) {
  const ShapeDesc s = c.shape();
  const bool upright = s.kind == ShapeDesc::Kind::sphere ||
                       ((s.kind == ShapeDesc::Kind::cylinder || s.kind == ShapeDesc::Kind::capsule) && s.axis == 1);
  // On false nothing has been added to out, so the caller can fall back to footprint_points.
  if (!upright) return false;
  const glm::vec3 scale = c.object().lossy_scale();
  // The smaller horizontal scale and the 0.85 keep the polygon inside the collider: radius 0.5 at
  // scale 1 gives 0.425. Height is not checked here.
  const float r = s.size.x * 0.85f * std::min(scale.x, scale.z);
  const glm::vec3 at = glm::vec3(c.object().world_matrix() * glm::vec4(c.center, 1.0f));
  for (int i = 0; i < 12; ++i) {
    // Twelve steps of 30 degrees, in radians, close the circle.
    const float a = static_cast<float>(i) * 0.5235988f;
    out.push_back(flat(at) + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return true;
}

Outline footprint(const Collider& c, float lo, float hi) {
  std::vector<glm::vec2> pts;
  footprint_points(c, lo, hi, pts);
  return convex_outline(std::move(pts));
}

// A disabled animator does not count as over, so a ride that has yet to be switched on still makes
// the car stop and wait.
bool ride_over(const Animator& a) { return a.enabled() && !a.is_playing(); }

std::string where(const glm::vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

TypeInfo Autopilot::reflect() {
  TypeInfo info = TypeBuilder<Autopilot>("Autopilot")
                      .field("message", &Autopilot::message)
                      .field("replans", &Autopilot::replans)
                      .field("expansions", &Autopilot::expansions)
                      .field("plan_ms", &Autopilot::plan_ms)
                      .field("margin_used", &Autopilot::margin_used)
                      .field("segments", &Autopilot::segments)
                      .field("distance", &Autopilot::distance)
                      .field("max_error", &Autopilot::max_error)
                      .op("cancel", &Autopilot::cancel)
                      .build();
  // Status is an enum, so it is exposed as its name, worked out when read, instead of as a plain
  // member field.
  info.fields.push_back({"status", [](Component& c) {
                           return FieldValue{std::string(status_name(static_cast<Autopilot&>(c).status))};
                         }});
  return info;
}

const char* Autopilot::status_name(Status s) {
  switch (s) {
    case Status::idle: return "idle";
    case Status::driving: return "driving";
    case Status::arrived: return "arrived";
    case Status::failed: return "failed";
  }
  return "";
}

// Later sources win: the box collider, scaled by the object, replaces the tuning's width and
// length, while wheelbase and steering limit come from the tuning alone. Without either component
// the CarShape defaults stand.
CarShape Autopilot::shape() const {
  CarShape s;
  if (const VehicleController* v = object().get<VehicleController>()) {
    s.wheelbase = v->tuning.wheelbase;
    s.max_steer_deg = v->tuning.max_steer_angle;
    s.length = v->tuning.length;
    s.width = v->tuning.width;
  }
  if (const BoxCollider* box = object().get<BoxCollider>()) {
    s.width = box->size.x * object().local_scale.x;
    s.length = box->size.z * object().local_scale.z;
    s.center_offset = box->center.z;
  }
  return s;
}

void Autopilot::drive_to(GameObject& target) {
  target_ = target;
  // Cleared so that contact with an earlier target cannot end this drive.
  touched_ = false;
  replans = 0;
  distance = 0.0f;
  max_error = 0.0f;
  last_position_ = object().position();
  message.clear();
  // Set before planning, because finish logs its summary line only for a drive in progress.
  status = Status::driving;
  road_replans_ = 0;
  road_length = 0.0f;
  chasing_ = false;
  chase_still_ = 0.0f;
  // A car on the move stays a road target however close it is: the planner's walking pace
  // would never catch it.
  const Rigidbody* body = target.get<Rigidbody>();
  const glm::vec3 moving = body ? body->velocity() : glm::vec3(0.0f);
  target_last_ = {target.position().x, target.position().z};
  target_velocity_ = {moving.x, moving.z};
  // Above 1 m/s the target counts as on the move, which is passed on to plan_roads.
  target_moving_ = glm::length(target_velocity_) > 1.0f;
  if (plan_roads(target_moving_)) return;
  if (!plan()) finish(Status::failed, message.empty() ? "no way to the target" : message);
}

void Autopilot::cancel() {
  // The guard keeps an earlier arrived or failed result from being overwritten by idle.
  if (status == Status::driving) finish(Status::idle);
}

void Autopilot::on_disable() {
  if (status == Status::driving) finish(Status::failed, "the car was switched off");
}

// The reason is taken by value because callers pass message itself, which is assigned at the end.
// The old status is read before it changes, so the summary is logged once per drive.
void Autopilot::finish(Status s, std::string why) {
  on_roads_ = false;
  if (status == Status::driving) {
    char line[160];
    std::snprintf(line, sizeof line, "autopilot: %s after %.1f m, %d replans, path kept within %.2f m", status_name(s),
                  static_cast<double>(distance), replans, static_cast<double>(max_error));
    log().info(line);
  }
  status = s;
  message = std::move(why);
  // Both the kept copy and the controller's input are zeroed; otherwise the car would go on with
  // the last pedals.
  input_ = {};
  if (VehicleController* v = object().get<VehicleController>()) v->external_input = {};
}

bool Autopilot::touched_target(const GameObject& other) const {
  const GameObject* t = target_.get_if();
  return t && within(other, *t);
}

void Autopilot::on_collision_enter(const Collision& collision) {
  if (status == Status::driving && touched_target(collision.other)) touched_ = true;
}

// Trigger contact counts like a collision, since a target may be a pickup that the car passes
// through or a solid block that it bumps.
void Autopilot::on_trigger_enter(GameObject& other) {
  if (status == Status::driving && touched_target(other)) touched_ = true;
}

// Plans from the car's present pose and, on success, resets the following state to the first run.
// It rebuilds segs_, so a reference to a segment is dead after this call. On failure message says
// why and the old path stays in place, so the caller has to end the drive or try something else.
bool Autopilot::plan() {
  GameObject* target = target_.get_if();
  if (!target) {
    message = "the target is gone";
    return false;
  }
  const auto t0 = std::chrono::steady_clock::now();
  Engine& e = engine();
  GameObject& car = object();
  const float base = car.position().y;

  PathPlanner planner;
  gates_.clear();
  std::vector<glm::vec2> goal_points;
  needs_contact_ = false;
  const Collider* square_on = nullptr;
  for (Collider* c : e.components<Collider>()) {
    if (!c->live()) continue;
    const GameObject& o = c->object();
    if (within(o, car)) continue;
    if (within(o, *target)) {
      // The footprint is taken only when the collider is not round. Its slab starts 1 m below the
      // car instead of above the kerb band, so a low or sunken target still has an outline.
      round_points(*c, goal_points) || (footprint_points(*c, base - 1.0f, base + band_high, goal_points), true);
      // A target with a live collider must be touched to count as reached; one without is reached
      // when the path ends.
      needs_contact_ = true;
      if (!c->is_trigger) square_on = c;
      continue;
    }
    if (c->is_trigger || tagged(o, passable_tags)) continue;
    if (tagged(o, gate_tags)) {
      // Gates are left out of the obstacles so that the path may lead through them; gate_ahead
      // checks their current position while driving.
      gates_.push_back({Ref<Collider>(c)});
      continue;
    }
    Outline fp = footprint(*c, base + band_low, base + band_high);
    if (!fp.empty()) planner.obstacles.push_back(std::move(fp));
  }
  // No outline at all: aim for a square of 1 m about the target's position.
  if (goal_points.empty()) {
    const glm::vec2 p = flat(target->position());
    goal_points = {p + glm::vec2(-0.5f, -0.5f), p + glm::vec2(0.5f, -0.5f), p + glm::vec2(0.5f, 0.5f), p + glm::vec2(-0.5f, 0.5f)};
  }
  planner.goal = convex_outline(goal_points);
  // Kept for the creep phase. The target is not among them, so creeping into it is not taken for a
  // blockage.
  obstacles_ = planner.obstacles;

  const CarShape car_shape = shape();
  PlanPose start{flat(car.position()), heading_of(car), 1};
  std::optional<PlanResult> result;
  PlanOptions aligned = options;
  if (const auto* box = dynamic_cast<const BoxCollider*>(square_on)) {
    // A solid block, such as the one at the head of a bay, is met square on along its short
    // side, as a parked car meets it.
    const GameObject& o = box->object();
    const glm::vec3 scaled = box->size * o.lossy_scale();
    // A block 2 m wide in x and 0.3 m deep in z is approached along its forward axis, the thin way
    // through.
    glm::vec3 axis = scaled.x < scaled.z ? o.right() : o.forward();
    axis.y = 0.0f;
    if (glm::length(axis) > 1e-3f) {
      aligned.align = true;
      aligned.align_axis = glm::normalize(flat(axis));
      aligned.align_point = flat(glm::vec3(o.world_matrix() * glm::vec4(box->center, 1.0f)));
    }
  }
  // A pickup counts only once the car overlaps it; a block is met by creeping on.
  if (!square_on) aligned.reach = 0.0f;
  // Margins are tried in their listed order and the first that gives a path wins, so the order
  // sets which clearance is preferred.
  for (float m : margins) {
    PlanOptions opt = aligned;
    opt.margin = m;
    result = planner.plan(car_shape, start, opt);
    expansions = result ? result->expansions : 0;
    if (result) {
      margin_used = m;
      break;
    }
  }
  plan_ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!result) {
    message = "no way to the target";
    return false;
  }

  path_ = std::move(result->poses);
  // Running distance from the start of the path: poses at 0, 0.2 and 0.5 m give exactly those
  // values.
  along_.assign(path_.size(), 0.0f);
  for (std::size_t i = 1; i < path_.size(); ++i)
    along_[i] = along_[i - 1] + glm::length(path_[i].position - path_[i - 1].position);

  // Runs of one direction; a ride on the way ends a run where the car stands on it.
  segs_.clear();
  for (int i = 1; i < static_cast<int>(path_.size()); ++i) {
    if (segs_.empty() || path_[static_cast<std::size_t>(i)].direction != segs_.back().direction) {
      if (!segs_.empty()) segs_.back().end = i;  // the cusp is the last pose of the run
      // Ends are exclusive and neighbouring runs share the cusp pose. With poses 0 to 2 forward
      // and 3 to 5 in reverse, the runs are [0, 3) and [2, 6).
      segs_.push_back({i == 1 ? 0 : i - 1, i + 1, path_[static_cast<std::size_t>(i)].direction, {}});
    }
    segs_.back().end = i + 1;
  }
  // A path of a single pose has no step to take a direction from, so it becomes one forward run.
  if (segs_.empty()) segs_.push_back({0, static_cast<int>(path_.size()), 1, {}});
  for (Animator* a : e.components<Animator>()) {
    // A ride that is already over is skipped, so planning again after it does not stop the car
    // there a second time.
    if (!tagged(a->object(), ride_tags) || ride_over(*a)) continue;
    const glm::vec2 c = flat(a->object().position());
    for (std::size_t s = 0; s < segs_.size(); ++s) {
      int best = -1;
      float best_d = 0.9f;
      for (int i = segs_[s].begin; i < segs_[s].end; ++i) {
        const float d = glm::length(path_[static_cast<std::size_t>(i)].position - c);
        if (d < best_d) {
          best_d = d;
          best = i;
        }
      }
      if (best < 0) continue;
      // Copied before the ride is set, so the tail keeps whatever ride the run already had further
      // on. A run [0, 30) with the ride nearest pose 12 becomes [0, 13), waiting there, and [12,
      // 30). A tail of one pose is dropped, as there is nothing left to drive.
      Segment tail = segs_[s];
      tail.begin = best;
      segs_[s].end = best + 1;
      segs_[s].ride = a;
      if (tail.end - tail.begin > 1) segs_.insert(segs_.begin() + static_cast<long>(s) + 1, tail);
      break;
    }
  }
  segments = 0;
  // Splits made for rides keep the direction and are not counted, so segments is the number of
  // direction runs, not the size of segs_.
  for (std::size_t s = 0; s < segs_.size(); ++s)
    if (s == 0 || segs_[s].direction != segs_[s - 1].direction) ++segments;
  char line[160];
  std::snprintf(line, sizeof line, "autopilot: %.1f m to %s in %d runs (margin %.2f m, %d expansions)",
                along_.empty() ? 0.0 : static_cast<double>(along_.back()), target->name.c_str(), segments,
                static_cast<double>(margin_used), expansions);
  log().info(line);
  seg_ = 0;
  index_ = segs_[0].begin;
  phase_ = Phase::align;
  phase_time_ = 0.0f;
  still_time_ = 0.0f;
  return true;
}

void Autopilot::apply(float throttle, float brake, float steer) {
  input_.throttle = std::clamp(throttle, 0.0f, 1.0f);
  input_.brake = std::clamp(brake, 0.0f, 1.0f);
  input_.steer = std::clamp(steer, -1.0f, 1.0f);
  input_.handbrake = false;
  // input_ is kept as well, because late_update writes it again after other scripts have had their
  // turn.
  if (VehicleController* v = object().get<VehicleController>()) v->external_input = input_;
}

void Autopilot::late_update() {
  // The on-screen controls write the same input in their update; while driving, ours stands.
  if (status != Status::driving) return;
  if (VehicleController* v = object().get<VehicleController>()) v->external_input = input_;
}

float Autopilot::steer_toward(const glm::vec2& rear, float heading, const glm::vec2& target, float speed_kmh) const {
  const VehicleController* v = object().get<VehicleController>();
  if (!v) return 0.0f;
  // Pure pursuit about the rear axle: the circle through the axle, tangent to the car, that
  // passes through the target. The same circle serves forward and reverse.
  const glm::vec2 f = dir_of(heading);
  // Perpendicular to f; when the car faces +z this is +x, so a target on that side gives positive
  // steering.
  const glm::vec2 r{f.y, -f.x};
  const glm::vec2 d = target - rear;
  const float lat = glm::dot(d, r), lon = glm::dot(d, f);
  const float d2 = std::max(lat * lat + lon * lon, 1e-4f);
  // For a target 2 m ahead and 0.5 m aside, d2 is 4.25 and the curvature 0.235 per metre; a
  // wheelbase of 2.5 m then needs about 30 degrees of wheel. The floor on d2 avoids dividing by
  // zero when the axle is on the target.
  const float curvature = 2.0f * lat / d2;
  const float wheel = std::atan(curvature * v->tuning.wheelbase);
  // Steering is a share of the limit at this speed; at least one degree is assumed so the division
  // holds.
  const float limit = glm::radians(std::max(1.0f, v->steer_limit(std::abs(speed_kmh))));
  return std::clamp(wheel / limit, -1.0f, 1.0f);
}

glm::vec2 Autopilot::lookahead_point(const Segment& seg, const glm::vec2& rear, float ahead) const {
  const float half = shape().wheelbase * 0.5f;
  // Poses describe the middle of the wheelbase, so they are moved back by half of it to compare
  // with the rear axle.
  auto rear_of = [&](int i) {
    const PlanPose& p = path_[static_cast<std::size_t>(i)];
    return p.position - dir_of(p.heading) * half;
  };
  for (int i = index_; i < seg.end; ++i)
    if (glm::length(rear_of(i) - rear) >= ahead) return rear_of(i);
  // Past the end of the run: carry on along its last heading, so the car straightens out.
  const PlanPose& last = path_[static_cast<std::size_t>(seg.end - 1)];
  const glm::vec2 end = rear_of(seg.end - 1);
  const float left = std::max(0.3f, ahead - glm::length(end - rear));
  // The direction sign places the extra point behind the car when reversing.
  return end + dir_of(last.heading) * (left * static_cast<float>(seg.direction));
}

float Autopilot::remaining_in(const Segment& seg, glm::vec2 origin) const {
  const PlanPose& last = path_[static_cast<std::size_t>(seg.end - 1)];
  const float straight = glm::dot(last.position - origin, dir_of(last.heading)) * static_cast<float>(seg.direction);
  // Over the last four poses the signed distance along the final heading is used, since it changes
  // smoothly and goes negative past the end. Earlier on a curved path could make it small or
  // negative too soon, so the path length guards it.
  if (index_ >= seg.end - 4) return straight;
  const float path_left = along_[static_cast<std::size_t>(seg.end - 1)] - along_[static_cast<std::size_t>(index_)];
  return std::max(path_left, straight);
}

bool Autopilot::gate_ahead(const Segment& seg) const {
  if (gates_.empty()) return false;
  const CarShape car = shape();
  const float base = object().position().y;
  std::vector<Outline> arms;
  for (const Gate& g : gates_)
    if (const Collider* c = g.collider.get_if(); c && c->live()) {
      // Taken afresh on each call, so an arm that has swung above the height band no longer
      // blocks.
      Outline o = footprint(*c, base + band_low, base + band_high);
      if (!o.empty()) arms.push_back(std::move(o));
    }
  if (arms.empty()) return false;
  const float ahead = 3.5f;
  for (int i = index_; i < seg.end; ++i) {
    // Looks 3.5 m along the path from the current pose, with the car's outline widened by 0.1 m.
    if (along_[static_cast<std::size_t>(i)] - along_[static_cast<std::size_t>(index_)] > ahead) break;
    const PlanPose& p = path_[static_cast<std::size_t>(i)];
    const Outline rect = car_outline(car, p.position, p.heading, 0.1f);
    for (const Outline& a : arms)
      if (outlines_overlap(rect, a)) return true;
  }
  return false;
}

void Autopilot::fixed_update() {
  if (status != Status::driving) return;
  VehicleController* v = object().get<VehicleController>();
  Rigidbody* body = object().get<Rigidbody>();
  if (!v || !body) return finish(Status::failed, "not a car");
  const float dt = Time::fixed_delta;
  GameObject& car = object();
  const glm::vec3 here = car.position();
  distance += glm::length(flat(here) - flat(last_position_));
  last_position_ = here;

  if (body->is_kinematic()) {
    // Frozen by the game: parked (or crashed into something).
    if (touched_) return finish(Status::arrived);
    return finish(Status::failed, "the car was stopped before the target, at " + where(here));
  }
  if (touched_ && !stop_on_touch) return finish(Status::arrived);
  // Contact overrides whatever phase the car was in; halt brakes to a standstill and then reports
  // arrival.
  if (touched_) phase_ = Phase::halt;
  if (on_roads_ && touched_) on_roads_ = false;
  if (!v->engine_running) {
    if (!v->starting()) v->StartEngine();
    return apply(0.0f, 0.0f, 0.0f);
  }

  if (on_roads_) return drive_roads(dt);

  const CarShape shape_now = shape();
  const float heading = heading_of(car);
  const glm::vec2 origin = flat(here);
  const glm::vec2 rear = origin - dir_of(heading) * (shape_now.wheelbase * 0.5f);
  const float speed = v->speed_kmh / 3.6f;  // signed, forward positive
  phase_time_ += dt;

  if (phase_ == Phase::halt) {
    apply(0.0f, 0.0f, 0.0f);
    // The pedals are signed by travel: brake slows forward motion and throttle slows backward
    // motion.
    if (std::abs(speed) > 0.6f) apply(speed < 0.0f ? 1.0f : 0.0f, speed > 0.0f ? 1.0f : 0.0f, 0.0f);
    if (std::abs(speed) < stopped_speed) finish(Status::arrived);
    return;
  }

  Segment& seg = segs_[static_cast<std::size_t>(seg_)];
  const float dirf = static_cast<float>(seg.direction);

  // Progress along the run: the nearest pose a little way ahead of the last one.
  {
    int best = index_;
    float best_d = glm::length(path_[static_cast<std::size_t>(index_)].position - origin);
    // The search goes forward only, at most 39 poses and within the run, so progress cannot slip
    // back or jump to a later stretch that passes close by.
    for (int i = index_ + 1; i < std::min(seg.end, index_ + 40); ++i) {
      const float d = glm::length(path_[static_cast<std::size_t>(i)].position - origin);
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    index_ = best;
    if (phase_ == Phase::run) max_error = std::max(max_error, best_d);
    if (best_d > 0.8f && phase_ == Phase::run) {
      // Off the line: find a new way from here.
      if (++replans > max_replans) return finish(Status::failed, "lost the path");
      apply(0.0f, 0.0f, 0.0f);
      if (!plan()) return finish(Status::failed, message);
      // plan() has replaced segs_, so seg must not be used any more in this step.
      return;
    }
  }

  // At 1 m/s this looks 1.25 m ahead; the limits of 1 and 2 m take over below about 0.44 and above
  // about 2.67 m/s.
  const float ahead = std::clamp(0.8f + 0.45f * std::abs(speed), 1.0f, 2.0f);
  const float steer = steer_toward(rear, heading, lookahead_point(seg, rear, ahead), v->speed_kmh);

  switch (phase_) {
    case Phase::align: {
      // Standing still, turn the wheels for the run before moving off.
      apply(0.0f, 0.0f, steer);
      const float want = steer * v->steer_limit(0.0f);
      // Within 2 degrees is near enough, and after 0.8 s the car goes anyway, so wheels that
      // cannot reach the angle do not hold it up.
      if (std::abs(v->steer_angle - want) < 2.0f || phase_time_ > 0.8f) {
        phase_ = Phase::run;
        phase_time_ = 0.0f;
      }
      return;
    }
    case Phase::stop: {
      apply(0.0f, 0.0f, steer);
      if (std::abs(speed) > 0.6f) apply(speed < 0.0f ? 1.0f : 0.0f, speed > 0.0f ? 1.0f : 0.0f, steer);
      if (std::abs(speed) > stopped_speed) return;
      if (seg.ride.valid() && !ride_over(*seg.ride)) {
        phase_ = Phase::ride_wait;
        phase_time_ = 0.0f;
        return;
      }
      if (seg_ + 1 >= static_cast<int>(segs_.size())) return finish(Status::arrived);
      ++seg_;
      index_ = segs_[static_cast<std::size_t>(seg_)].begin;
      phase_ = Phase::align;
      phase_time_ = 0.0f;
      return;
    }
    case Phase::ride_wait: {
      apply(0.0f, 0.0f, 0.0f);
      if (!seg.ride.valid() || (ride_over(*seg.ride) && phase_time_ > 0.5f)) {
        // Dropping the ride lets the stop phase go on to the next run instead of waiting again.
        seg.ride.reset();
        phase_ = Phase::stop;
      } else if (phase_time_ > 30.0f) {
        return finish(Status::failed, "the ride never ended");
      }
      return;
    }
    case Phase::creep: {
      // The path ends touching the target; a solid one still has to be met.
      creep_left_ -= std::abs(speed) * dt;
      if (creep_left_ <= 0.0f || phase_time_ > 6.0f) {
        if (++replans > max_replans) return finish(Status::failed, "did not reach the target");
        if (!plan()) return finish(Status::failed, message);
        return;
      }
      // Never creep into something else.
      const Outline nose = car_outline(shape_now, origin + dir_of(heading) * (0.3f * dirf), heading, 0.03f);
      for (const Outline& o : obstacles_)
        if (outlines_overlap(nose, o)) return finish(Status::failed, "blocked short of the target, at " + where(here));
      // Holds about 0.6 m/s; from rest the pedal is 0.35 * 0.6 + 0.1 = 0.31.
      const float err = 0.6f - speed * dirf;
      const float u = std::clamp(0.35f * err + 0.1f, 0.0f, 1.0f);
      return apply(dirf > 0.0f ? u : 0.0f, dirf < 0.0f ? u : 0.0f, steer);
    }
    case Phase::run: break;
    case Phase::halt: return;
  }

  const float left = remaining_in(seg, origin);
  const bool last_run = seg_ + 1 >= static_cast<int>(segs_.size());
  if (left <= segment_done) {
    phase_time_ = 0.0f;
    if (last_run && needs_contact_ && !touched_) {
      // The plan ends as the outlines meet; the real contact is a little further on.
      phase_ = Phase::creep;
      creep_left_ = 2.0f;
      return;
    }
    phase_ = Phase::stop;
    return apply(0.0f, 0.0f, steer);
  }

  const float top = seg.direction > 0 ? cruise_speed : reverse_speed;
  // The speed from which 1 m/s² of braking stops within the distance left: 2 m gives 2 + 0.15 m/s.
  // The added 0.15 keeps the car moving over the last centimetres.
  float want = std::min(top, std::sqrt(2.0f * 1.0f * std::max(0.0f, left)) + 0.15f);
  if (gate_ahead(seg)) want = 0.0f;
  const float along = speed * dirf;  // speed in the run's direction
  if (want <= 0.0f) {
    apply(0.0f, 0.0f, steer);
    if (along > 0.6f) apply(dirf < 0.0f ? 1.0f : 0.0f, dirf > 0.0f ? 1.0f : 0.0f, steer);
    // Returning before the stuck check keeps time spent at a closed gate from adding to
    // still_time_.
    return;
  }

  // Stuck against something the plan did not know: try again from here.
  still_time_ = std::abs(speed) < 0.05f ? still_time_ + dt : 0.0f;
  if (still_time_ > 3.0f) {
    still_time_ = 0.0f;
    if (++replans > max_replans) return finish(Status::failed, "stuck");
    if (!plan()) return finish(Status::failed, message);
    return;
  }

  const float err = want - along;
  if (along < -0.3f) {
    // Rolling the wrong way: the pedal of the run's direction brakes it.
    return apply(dirf > 0.0f ? 1.0f : 0.0f, dirf < 0.0f ? 1.0f : 0.0f, steer);
  }
  if (err >= 0.0f) {
    // Too slow by 1 m/s gives a pedal of 0.57; the 0.12 still pushes lightly once the speed is
    // right.
    const float u = std::clamp(0.45f * err + 0.12f, 0.0f, 1.0f);
    return apply(dirf > 0.0f ? u : 0.0f, dirf < 0.0f ? u : 0.0f, steer);
  }
  // Too fast: the other pedal brakes while rolling; below a crawl, letting go holds the car.
  const float b = std::abs(speed) > 0.6f ? std::clamp(-0.8f * err, 0.0f, 1.0f) : 0.0f;
  apply(dirf < 0.0f ? b : 0.0f, dirf > 0.0f ? b : 0.0f, steer);
}

}  // namespace rc
