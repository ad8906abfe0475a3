/*
 * Plans a drivable path for a car from a start pose until its outline touches a goal outline,
 * going forwards and backwards round convex obstacles. plan sizes a search area, and Search
 * prepares obstacle buckets, a clearance map and a distance-to-goal map for it. A weighted
 * best-first search then joins short precomputed arcs, using those maps to reject collisions and
 * order the queue. The winning chain of nodes is finally driven again with the same motion model
 * to produce the poses. Points are ground positions, with z stored in the y of a vec2.
 */
#include "packages/vehicle/path_planner.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace rc {

namespace {

constexpr float two_pi = 6.28318530718f;
constexpr float infinity = std::numeric_limits<float>::infinity();

// Heading 0 faces +z and a quarter turn faces +x, so sine goes with x and cosine with z.
glm::vec2 heading_dir(float heading) { return {std::sin(heading), std::cos(heading)}; }

// Twice the signed area of triangle o, a, b: its sign tells on which side of the line from o to a
// the point b lies, and zero means all three are in line.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Projection interval of an outline on an axis.
void project(const Outline& o, glm::vec2 axis, float& lo, float& hi) {
  lo = hi = glm::dot(o.points[0], axis);
  for (std::size_t i = 1; i < o.points.size(); ++i) {
    const float d = glm::dot(o.points[i], axis);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// Separating axis test over the edge normals of a alone, so callers must also run it with the
// outlines swapped. The comparisons are strict: outlines that just touch are not separated. The
// axes need no normalising because both projections scale alike.
bool separated_on_edges_of(const Outline& a, const Outline& b) {
  const std::size_t n = a.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 e = a.points[(i + 1) % n] - a.points[i];
    const glm::vec2 axis{-e.y, e.x};
    float alo, ahi, blo, bhi;
    project(a, axis, alo, ahi);
    project(b, axis, blo, bhi);
    if (ahi < blo || bhi < alo) return true;
  }
  return false;
}

// Distance from a point to a convex outline (0 inside).
float distance_to(const Outline& o, glm::vec2 p) {
  const std::size_t n = o.points.size();
  bool inside = true;
  float best = infinity;
  float sign = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = o.points[i], b = o.points[(i + 1) % n];
    const float c = cross(a, b, p);
    // The first non-zero side sets the expected sign, so the outline may run in either direction.
    // A later point on the opposite side means p is outside.
    if (sign == 0.0f && c != 0.0f) sign = c > 0.0f ? 1.0f : -1.0f;
    if (c * sign < 0.0f) inside = false;
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return inside ? 0.0f : best;
}

struct Grid2 {
  glm::vec2 origin{0.0f};
  float cell = 0.5f;
  int nx = 0, nz = 0;
  bool contains(int ix, int iz) const { return ix >= 0 && iz >= 0 && ix < nx && iz < nz; }
  int index(int ix, int iz) const { return iz * nx + ix; }
  glm::vec2 center(int ix, int iz) const { return origin + glm::vec2((static_cast<float>(ix) + 0.5f) * cell, (static_cast<float>(iz) + 0.5f) * cell); }
  // floor rather than a bare cast, which rounds towards zero: a point 0.1 before the origin must
  // give cell -1 and fail contains, not land in cell 0.
  int ix_of(float x) const { return static_cast<int>(std::floor((x - origin.x) / cell)); }
  int iz_of(float z) const { return static_cast<int>(std::floor((z - origin.y) / cell)); }
};

// Everything one search needs: obstacle buckets, a clearance map for quick answers, and the
// heuristic (shortest distance to the goal round the obstacles, ignoring the turning circle).
class Search {
 public:
  Search(const PathPlanner& planner, const CarShape& car, const PlanOptions& opt, glm::vec2 lo, glm::vec2 hi)
      : planner_(planner), car_(car), opt_(opt) {
    map_.origin = lo;
    map_.cell = 0.5f;
    map_.nx = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / map_.cell)));
    map_.nz = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / map_.cell)));
    const float half_l = car.length * 0.5f + opt.margin;
    const float half_w = car.width * 0.5f + opt.margin;
    // Centre-to-corner distance of the car grown by the margin. No part of that rectangle lies
    // farther out at any heading, which is what makes the quick answer in collides possible.
    circum_ = std::sqrt(half_l * half_l + half_w * half_w);
    half_width_ = car.width * 0.5f;
    align_cos_ = std::cos(glm::radians(opt.align_degrees));
    if (!planner.goal.empty()) {
      goal_center_ = (planner.goal.min + planner.goal.max) * 0.5f;
      // An upper bound on the distance between the two centres at which a touch can happen: half
      // the diagonal of the goal's bounds, half the car's diagonal, the reach and a little slack.
      // Beyond it touches_goal skips the outline test.
      goal_radius_ = glm::length(planner.goal.max - planner.goal.min) * 0.5f +
                     std::sqrt(car.length * car.length + car.width * car.width) * 0.5f + opt.reach + 0.1f;
    }
    build_buckets();
    // Must run before build_heuristic, which reads the clearance map to find cells the car cannot
    // occupy.
    build_clearance();
    build_heuristic();
  }

  bool in_bounds(glm::vec2 p) const {
    return p.x > map_.origin.x && p.y > map_.origin.y && p.x < map_.origin.x + static_cast<float>(map_.nx) * map_.cell &&
           p.y < map_.origin.y + static_cast<float>(map_.nz) * map_.cell;
  }

  bool collides(glm::vec2 origin, float heading) const { return collides(origin, heading_dir(heading)); }
  bool collides(glm::vec2 origin, glm::vec2 fwd) const {
    const glm::vec2 c = origin + fwd * car_.center_offset;
    if (!in_bounds(c)) return true;
    const int ix = map_.ix_of(c.x), iz = map_.iz_of(c.y);
    // Far from obstacles, one lookup replaces the outline test. The stored distance belongs to the
    // cell's centre, and the point can be up to half a cell diagonal away, about 0.354 for a 0.5
    // cell; the 0.36 covers that.
    if (map_.contains(ix, iz) && clearance_[static_cast<std::size_t>(map_.index(ix, iz))] > circum_ + 0.36f) return false;
    return hits(car_outline(car_, origin, fwd, opt_.margin));
  }

  bool hits(const Outline& rect) const {
    const int x0 = std::max(0, bucket_ix(rect.min.x)), x1 = std::min(bnx_ - 1, bucket_ix(rect.max.x));
    const int z0 = std::max(0, bucket_iz(rect.min.y)), z1 = std::min(bnz_ - 1, bucket_iz(rect.max.y));
    // An obstacle can sit in several buckets. Marking it with the number of the current query
    // avoids testing it twice without clearing seen_ each time. The stamp is raised before use
    // because seen_ starts at zero.
    ++stamp_;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        for (int k : buckets_[static_cast<std::size_t>(z * bnx_ + x)]) {
          if (seen_[static_cast<std::size_t>(k)] == stamp_) continue;
          seen_[static_cast<std::size_t>(k)] = stamp_;
          if (outlines_overlap(rect, planner_.obstacles[static_cast<std::size_t>(k)])) return true;
        }
    return false;
  }

  bool touches_goal(glm::vec2 origin, float heading) const { return touches_goal(origin, heading_dir(heading)); }
  bool touches_goal(glm::vec2 origin, glm::vec2 f) const {
    if (planner_.goal.empty()) return false;
    const glm::vec2 c = origin + f * car_.center_offset;
    const glm::vec2 off = c - goal_center_;
    if (glm::dot(off, off) > goal_radius_ * goal_radius_) return false;  // too far to touch
    if (opt_.align) {
      // The absolute value accepts the car facing either way along the axis, nose first or tail
      // first. This and the offset test below need align_axis to have unit length.
      if (std::abs(glm::dot(f, opt_.align_axis)) < align_cos_) return false;
      const glm::vec2 d = c - opt_.align_point;
      // The cross product with the axis is the sideways distance of the car's centre from the line
      // through align_point; distance along the line does not matter here.
      if (std::abs(d.x * opt_.align_axis.y - d.y * opt_.align_axis.x) > opt_.align_offset) return false;
    }
    // The outline carries no safety margin here. The reach lengthens just the front and rear, so
    // passing close beside the goal does not gain from it.
    return outlines_overlap(car_outline(car_, origin, f, 0.0f, opt_.reach), planner_.goal);
  }

  // Infinity means either that the point is off the map or that the flood from the goal never got
  // there; plan does not queue such nodes.
  float heuristic(glm::vec2 origin) const {
    const int ix = map_.ix_of(origin.x), iz = map_.iz_of(origin.y);
    if (!map_.contains(ix, iz)) return infinity;
    return heuristic_[static_cast<std::size_t>(map_.index(ix, iz))];
  }

 private:
  int bucket_ix(float x) const { return static_cast<int>(std::floor((x - map_.origin.x) / bucket_size)); }
  int bucket_iz(float z) const { return static_cast<int>(std::floor((z - map_.origin.y) / bucket_size)); }

  void build_buckets() {
    bnx_ = std::max(1, static_cast<int>(std::ceil(static_cast<float>(map_.nx) * map_.cell / bucket_size)));
    bnz_ = std::max(1, static_cast<int>(std::ceil(static_cast<float>(map_.nz) * map_.cell / bucket_size)));
    buckets_.assign(static_cast<std::size_t>(bnx_ * bnz_), {});
    seen_.assign(planner_.obstacles.size(), 0);
    // Each obstacle is listed in every bucket its bounds overlap, clipped to the map. One lying
    // wholly outside gives an empty range and is left out.
    for (std::size_t k = 0; k < planner_.obstacles.size(); ++k) {
      const Outline& o = planner_.obstacles[k];
      const int x0 = std::max(0, bucket_ix(o.min.x)), x1 = std::min(bnx_ - 1, bucket_ix(o.max.x));
      const int z0 = std::max(0, bucket_iz(o.min.y)), z1 = std::min(bnz_ - 1, bucket_iz(o.max.y));
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) buckets_[static_cast<std::size_t>(z * bnx_ + x)].push_back(static_cast<int>(k));
    }
  }

  void build_clearance() {
    // Distances are capped at this band, so each obstacle updates just the cells near it. The band
    // must stay above circum_ + 0.36, or the quick answer in collides could never apply.
    const float band = circum_ + 1.0f;
    clearance_.assign(static_cast<std::size_t>(map_.nx * map_.nz), band);
    for (const Outline& o : planner_.obstacles) {
      const int x0 = std::max(0, map_.ix_of(o.min.x - band)), x1 = std::min(map_.nx - 1, map_.ix_of(o.max.x + band));
      const int z0 = std::max(0, map_.iz_of(o.min.y - band)), z1 = std::min(map_.nz - 1, map_.iz_of(o.max.y + band));
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          float& c = clearance_[static_cast<std::size_t>(map_.index(x, z))];
          c = std::min(c, distance_to(o, map_.center(x, z)));
        }
    }
  }

  void build_heuristic() {
    const std::size_t n = static_cast<std::size_t>(map_.nx * map_.nz);
    heuristic_.assign(n, infinity);
    // Where the car's centre cannot be, whatever its heading.
    const float blocked_below = half_width_ + opt_.margin - 0.36f;
    using Item = std::pair<float, int>;
    // std::greater turns the queue into a min-heap, so the cell with the smallest distance comes
    // out first.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const float seed_reach = std::sqrt(car_.length * car_.length + car_.width * car_.width) * 0.5f + opt_.reach + 0.36f;
    if (!planner_.goal.empty() && opt_.align) {
      // Met square on, the car's centre is in line with the goal, a half length off either face.
      float lo = 0.0f, hi = 0.0f;
      project(planner_.goal, opt_.align_axis, lo, hi);
      const float mid = glm::dot(opt_.align_point, opt_.align_axis);
      for (float side : {-1.0f, 1.0f}) {
        const float face = side > 0.0f ? hi : lo;
        // face - mid moves from align_point to the goal's face, and the rest backs the car off it.
        // With mid 10, hi 12, length 4 and reach 0.2, the far side gives 12 - 10 + 2.1 = 4.1 along
        // the axis, so the centre projects to 14.1.
        const glm::vec2 c = opt_.align_point + opt_.align_axis * (face - mid + side * (car_.length * 0.5f + opt_.reach * 0.5f));
        const float r = opt_.align_offset + 0.5f;
        for (int z = std::max(0, map_.iz_of(c.y - r)); z <= std::min(map_.nz - 1, map_.iz_of(c.y + r)); ++z)
          for (int x = std::max(0, map_.ix_of(c.x - r)); x <= std::min(map_.nx - 1, map_.ix_of(c.x + r)); ++x) {
            if (glm::length(map_.center(x, z) - c) > r) continue;
            const int i = map_.index(x, z);
            heuristic_[static_cast<std::size_t>(i)] = 0.0f;
            open.push({0.0f, i});
          }
      }
    } else if (!planner_.goal.empty()) {
      const float pad = seed_reach;
      const int x0 = std::max(0, map_.ix_of(planner_.goal.min.x - pad)), x1 = std::min(map_.nx - 1, map_.ix_of(planner_.goal.max.x + pad));
      const int z0 = std::max(0, map_.iz_of(planner_.goal.min.y - pad)), z1 = std::min(map_.nz - 1, map_.iz_of(planner_.goal.max.y + pad));
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          // The box loop covers the corners as well; this trims it to cells whose distance from
          // the goal outline itself is within reach of a touch.
          if (distance_to(planner_.goal, map_.center(x, z)) > seed_reach) continue;
          const int i = map_.index(x, z);
          heuristic_[static_cast<std::size_t>(i)] = 0.0f;
          open.push({0.0f, i});
        }
    }
    const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    const int dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const float dc[8] = {1, 1, 1, 1, 1.41421356f, 1.41421356f, 1.41421356f, 1.41421356f};
    while (!open.empty()) {
      const auto [d, i] = open.top();
      open.pop();
      // The queue has no way to lower an entry, so improved cells are pushed again. An older entry
      // with a larger distance is dropped here.
      if (d > heuristic_[static_cast<std::size_t>(i)]) continue;
      const int x = i % map_.nx, z = i / map_.nx;
      for (int k = 0; k < 8; ++k) {
        const int nx = x + dx[k], nz = z + dz[k];
        if (!map_.contains(nx, nz)) continue;
        const int j = map_.index(nx, nz);
        // Cells closer to an obstacle than the car's half width plus margin, less the cell slack,
        // are closed at any heading. The flood therefore goes round walls and through gaps that
        // might still prove too tight to steer into.
        if (clearance_[static_cast<std::size_t>(j)] < blocked_below) continue;
        const float nd = d + dc[k] * map_.cell;
        if (nd < heuristic_[static_cast<std::size_t>(j)]) {
          heuristic_[static_cast<std::size_t>(j)] = nd;
          open.push({nd, j});
        }
      }
    }
    // The search moves the car's origin; stay a lower bound for any heading.
    for (float& h : heuristic_)
      if (h != infinity) h = std::max(0.0f, h - map_.cell);
  }

  static constexpr float bucket_size = 2.0f;
  const PathPlanner& planner_;
  const CarShape& car_;
  const PlanOptions& opt_;
  Grid2 map_;
  float circum_ = 0.0f;
  float half_width_ = 0.0f;
  float align_cos_ = 1.0f;
  glm::vec2 goal_center_{0.0f};
  float goal_radius_ = 0.0f;
  int bnx_ = 0, bnz_ = 0;
  std::vector<std::vector<int>> buckets_;
  mutable std::vector<unsigned> seen_;
  mutable unsigned stamp_ = 0;
  std::vector<float> clearance_;
  std::vector<float> heuristic_;
};

// Nodes refer to their parent by index in one growing vector, with -1 for the start. Steer and
// substeps are kept so that the move can be replayed exactly when the path is written out.
struct Node {
  glm::vec2 origin;
  float heading;
  float g;
  int parent;
  int direction;  // of the move that reached it; 0 at the start
  float steer;    // fraction of the planning lock, of that move
  int substeps;   // substeps of that move actually taken (a touch may end it early)
};

constexpr float substep = 0.1f;

// One substep of the bicycle model about the rear axle; the origin sits wheelbase/2 ahead of it.
void advance(const CarShape& car, float steer_rad, float ds, glm::vec2& origin, float& heading) {
  const float half = car.wheelbase * 0.5f;
  glm::vec2 rear = origin - heading_dir(heading) * half;
  // The heading change is arc length times tan(steer) / wheelbase: 0.1 at 30 degrees with
  // wheelbase 2.6 gives about 0.022 rad. Stepping along the middle heading follows the arc more
  // closely than using either end, and a negative ds drives backwards.
  const float turn = ds * std::tan(steer_rad) / car.wheelbase;
  const float mid = heading + turn * 0.5f;
  rear += heading_dir(mid) * ds;
  heading += turn;
  origin = rear + heading_dir(heading) * half;
}

float wrap(float a) {
  // fmod keeps the sign of its input, so negative angles need a full turn added to land in the
  // range from zero to two pi.
  a = std::fmod(a, two_pi);
  return a < 0.0f ? a + two_pi : a;
}

}  // namespace

// Must be called after points change, since outlines_overlap and the search maps rely on min and
// max to skip work.
void Outline::finish() {
  if (points.empty()) return;
  min = max = points[0];
  for (const glm::vec2& p : points) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

// Monotone chain hull: sort by x then y, then walk out and back, dropping points that do not make
// a left turn. The result runs counter-clockwise in the vec2 plane. Fewer than three distinct
// points, or points all in line, give an empty outline.
Outline convex_outline(std::vector<glm::vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-5f; }), pts.end());
  Outline out;
  if (pts.size() < 3) return out;
  std::vector<glm::vec2> hull(2 * pts.size());
  std::size_t k = 0;
  for (const glm::vec2& p : pts) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
    hull[k++] = p;
  }
  // The way back starts at the second-last point, as the last is already on the hull. The limit t
  // keeps this pass from removing points of the finished first half.
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The way back ends on the starting point again, so the last entry is a duplicate and is cut
  // off.
  hull.resize(k - 1);
  if (hull.size() < 3) return out;
  out.points = std::move(hull);
  out.finish();
  return out;
}

Outline car_outline(const CarShape& car, glm::vec2 position, float heading, float grow, float grow_ends) {
  return car_outline(car, position, heading_dir(heading), grow, grow_ends);
}

Outline car_outline(const CarShape& car, glm::vec2 position, glm::vec2 f, float grow, float grow_ends) {
  // The car's right-hand side: facing +z, f is (0, 1) and r is (1, 0). The caller must pass f with
  // unit length or the rectangle is scaled.
  const glm::vec2 r{f.y, -f.x};
  const glm::vec2 c = position + f * car.center_offset;
  const float hl = car.length * 0.5f + grow + grow_ends;
  const float hw = car.width * 0.5f + grow;
  Outline o;
  o.points = {c + f * hl + r * hw, c - f * hl + r * hw, c - f * hl - r * hw, c + f * hl - r * hw};
  o.finish();
  return o;
}

bool outlines_overlap(const Outline& a, const Outline& b) {
  // An empty outline overlaps nothing. The cheap bounds test comes next, and both edge sets are
  // tried because the separating axis may belong to either outline.
  if (a.empty() || b.empty()) return false;
  if (a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y) return false;
  return !separated_on_edges_of(a, b) && !separated_on_edges_of(b, a);
}

// Tests every obstacle directly and builds no search maps, so it suits single queries. Unlike the
// search, it has no outer bounds.
bool PathPlanner::free(const CarShape& car, glm::vec2 position, float heading, float margin) const {
  const Outline rect = car_outline(car, position, heading, margin);
  for (const Outline& o : obstacles)
    if (outlines_overlap(rect, o)) return false;
  return true;
}

// Returns nothing when there is no goal, when the start collides, or when the queue or the
// expansion limit runs out first. A start already touching the goal succeeds with a single pose
// before the collision test is reached.
std::optional<PlanResult> PathPlanner::plan(const CarShape& car, const PlanPose& start, const PlanOptions& opt) const {
  if (goal.empty()) return std::nullopt;
  // The search area: start and goal with room round them, and the obstacles that reach it.
  glm::vec2 lo = glm::min(start.position, goal.min) - glm::vec2(opt.bounds_margin);
  glm::vec2 hi = glm::max(start.position, goal.max) + glm::vec2(opt.bounds_margin);
  {
    // The growth limit is fixed before the loop, so obstacles cannot extend the area step by step.
    // With lo.x at 0, a wall reaching to -200 moves it to -40 and no farther, which bounds the
    // size of the grids.
    const glm::vec2 lo0 = lo - glm::vec2(40.0f), hi0 = hi + glm::vec2(40.0f);
    for (const Outline& o : obstacles) {
      if (o.max.x < lo0.x || o.min.x > hi0.x || o.max.y < lo0.y || o.min.y > hi0.y) continue;
      lo = glm::min(lo, glm::max(o.min, lo0));
      hi = glm::max(hi, glm::min(o.max, hi0));
    }
  }
  Search search(*this, car, opt, lo, hi);

  PlanResult result;
  if (search.touches_goal(start.position, start.heading)) {
    result.poses.push_back(start);
    result.touched = true;
    return result;
  }
  if (search.collides(start.position, start.heading)) return std::nullopt;

  const int nx = static_cast<int>(std::ceil((hi.x - lo.x) / opt.cell));
  const int nz = static_cast<int>(std::ceil((hi.y - lo.y) / opt.cell));
  const int nh = std::max(8, opt.headings);
  std::vector<float> best(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz) * static_cast<std::size_t>(nh), infinity);
  auto state_of = [&](glm::vec2 p, float heading) -> long {
    const int ix = static_cast<int>(std::floor((p.x - lo.x) / opt.cell));
    const int iz = static_cast<int>(std::floor((p.y - lo.y) / opt.cell));
    if (ix < 0 || iz < 0 || ix >= nx || iz >= nz) return -1;
    // Rounding can reach nh itself, and the modulo folds that back: with 72 headings, 359 degrees
    // gives 71.8, rounds to 72 and becomes 0, the neighbour it belongs with.
    const int ih = static_cast<int>(std::lround(wrap(heading) / two_pi * static_cast<float>(nh))) % nh;
    return (static_cast<long>(iz) * nx + ix) * nh + ih;
  };

  const float lock = glm::radians(car.max_steer_deg * opt.steer_fraction);
  const float steers[] = {-1.0f, -0.6f, -0.25f, 0.0f, 0.25f, 0.6f, 1.0f};
  const int substeps = std::max(2, static_cast<int>(std::lround(opt.step / substep)));
  // Every move, worked out once from a car at the origin facing +z: where it is after each
  // substep (in the car's frame) and how far it has turned, as a sine and cosine.
  struct Step {
    glm::vec2 offset;
    float turn, sin_turn, cos_turn;
  };
  struct Move {
    int direction;
    float steer;
    std::vector<Step> steps;
  };
  std::vector<Move> moves;
  // Seven steering values in two directions make 14 moves. They can be shared by all nodes because
  // the motion model depends on the car's shape and not on where it stands.
  for (int dir : {1, -1})
    for (float st : steers) {
      Move m{dir, st, {}};
      glm::vec2 p{0.0f};
      float h = 0.0f;
      for (int k = 1; k <= substeps; ++k) {
        advance(car, st * lock, substep * static_cast<float>(dir), p, h);
        m.steps.push_back({p, h, std::sin(h), std::cos(h)});
      }
      moves.push_back(std::move(m));
    }

  std::vector<Node> nodes;
  nodes.reserve(65536);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  nodes.push_back({start.position, start.heading, 0.0f, -1, 0, 0.0f, 0});
  // Queue order is cost so far plus the weighted estimate. A weight above 1 pulls the search
  // harder towards the goal, at the price of paths that may cost more than the cheapest.
  open.push({opt.weight * search.heuristic(start.position), 0});
  if (const long s = state_of(start.position, start.heading); s >= 0) best[static_cast<std::size_t>(s)] = 0.0f;

  int goal_node = -1;
  while (!open.empty() && result.expansions < opt.max_expansions) {
    const int at = open.top().second;
    open.pop();
    // A copy, not a reference: the push_back further down can reallocate nodes while this one is
    // still in use.
    const Node cur = nodes[static_cast<std::size_t>(at)];
    const long cs = state_of(cur.origin, cur.heading);
    // A cheaper way into the same state was found after this entry was queued, so expanding it
    // would be wasted. The small tolerance absorbs rounding.
    if (cs >= 0 && cur.g > best[static_cast<std::size_t>(cs)] + 1e-4f) continue;
    ++result.expansions;
    const float sin0 = std::sin(cur.heading), cos0 = std::cos(cur.heading);
    const glm::vec2 f0{sin0, cos0}, r0{cos0, -sin0};
    for (const Move& move : moves) {
      {
        const int dir = move.direction;
        const float s = move.steer;
        glm::vec2 p = cur.origin;
        float h = cur.heading;
        bool blocked = false;
        int taken = 0;
        bool touched = false;
        for (int k = 1; k <= substeps; ++k) {
          const Step& st = move.steps[static_cast<std::size_t>(k - 1)];
          // Rotates the precomputed offset into the world: its x runs along the car's right and
          // its y straight ahead.
          p = cur.origin + r0 * st.offset.x + f0 * st.offset.y;
          h = cur.heading + st.turn;
          // The angle-sum formulas give the new direction from stored sines and cosines, saving
          // trigonometric calls in the innermost loop.
          const glm::vec2 f{sin0 * st.cos_turn + cos0 * st.sin_turn, cos0 * st.cos_turn - sin0 * st.sin_turn};
          taken = k;
          // Collisions are tested on every third substep and on the last one: with five substeps,
          // after the third and fifth. A touch is looked for at each substep, so a pose that
          // touches is tested for collision there as well and rejects the move if it is blocked.
          if ((k % 3 == 0 || k == substeps) && search.collides(p, f)) {
            blocked = true;
            break;
          }
          if (search.touches_goal(p, f)) {
            touched = !search.collides(p, f);
            blocked = !touched;
            break;
          }
        }
        if (blocked) continue;
        float g = cur.g + substep * static_cast<float>(taken) * (dir < 0 ? opt.reverse_cost : 1.0f);
        // The start has direction 0, so the first move is free of the switching cost whichever way
        // it goes.
        if (cur.direction != 0 && cur.direction != dir) g += opt.switch_cost;
        // Small charges for holding the wheels over and for changing the steer between moves
        // favour smoother paths among those of similar length.
        g += 0.08f * std::abs(s) * opt.step + 0.25f * std::abs(s - cur.steer);
        const long ns = state_of(p, h);
        if (ns < 0) continue;
        // A touching move skips the pruning because it ends the search at once. The first touch
        // found is taken, without comparing it with other ways to the goal.
        if (!touched && g >= best[static_cast<std::size_t>(ns)]) continue;
        if (!touched) best[static_cast<std::size_t>(ns)] = g;
        nodes.push_back({p, wrap(h), g, at, dir, s, taken});
        const int id = static_cast<int>(nodes.size()) - 1;
        if (touched) {
          goal_node = id;
          break;
        }
        const float hval = search.heuristic(p);
        if (hval == infinity) continue;
        open.push({g + opt.weight * hval, id});
      }
      if (goal_node >= 0) break;
    }
    if (goal_node >= 0) break;
  }
  if (goal_node < 0) return std::nullopt;

  std::vector<int> chain;
  for (int n = goal_node; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  // The start pose has no move of its own, so it takes the direction of the first one and a
  // follower knows which way to set off.
  result.poses.push_back({start.position, start.heading, nodes[static_cast<std::size_t>(chain.size() > 1 ? chain[1] : 0)].direction});
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const Node& from = nodes[static_cast<std::size_t>(chain[i - 1])];
    const Node& to = nodes[static_cast<std::size_t>(chain[i])];
    glm::vec2 p = from.origin;
    float h = from.heading;
    for (int k = 1; k <= to.substeps; ++k) {
      // Replays the move with the same lock and substep length as the search, starting from the
      // stored node so that rounding does not build up along the path. Poses come every second
      // substep plus the last: five substeps give poses after 2, 4 and 5.
      advance(car, to.steer * lock, substep * static_cast<float>(to.direction), p, h);
      if (k % 2 == 0 || k == to.substeps) result.poses.push_back({p, wrap(h), to.direction});
    }
  }
  result.touched = true;
  return result;
}

}  // namespace rc
