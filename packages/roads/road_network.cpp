/*
 * Turns a graph of nodes and roads into one-way lanes joined by curved connections, then finds
 * nearest lane points, cheapest routes and closed traffic loops on them. Nodes and roads go in
 * first; build() derives the lanes and connections from them, and the lane queries read only that
 * result, so it must run again after a change. Lanes and connections refer to each other by index:
 * a lane lists the connections leaving it, and a connection names the lanes at both ends. Lengths
 * and headings are measured in the ground plane, ignoring height.
 */
#include "packages/roads/road_network.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>

namespace rc {

namespace {

constexpr float junction_margin = 1.5f;  // past the widest road's edge: room for the corner
// The turn cost acts as extra metres in the search only, so routes with fewer left and right turns
// win: a 10 m right turn at turn cost 15 counts as 25. The length reported for a route leaves it
// out.
float search_cost(const LaneConnection& c, float turn_cost) {
  return c.length + (c.turn == Turn::straight || c.turn == Turn::back ? 0.0f : turn_cost);
}

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
float flat_length(glm::vec3 v) { return glm::length(flat(v)); }
glm::vec3 right_of(glm::vec3 d) { return {d.z, 0.0f, -d.x}; }

// Signed turn from one heading to another in (-180, 180]: positive turns right.
float turn_degrees(glm::vec3 from, glm::vec3 to) {
  // Wrapping matters across north: from 350 to 10 the raw difference is -340, which becomes 20, a
  // right turn.
  float a = heading_degrees_of(to) - heading_degrees_of(from);
  while (a <= -180.0f) a += 360.0f;
  while (a > 180.0f) a -= 360.0f;
  return a;
}

float polyline_length(const std::vector<glm::vec3>& pts) {
  float len = 0.0f;
  for (std::size_t i = 1; i < pts.size(); ++i) len += flat_length(pts[i] - pts[i - 1]);
  return len;
}

// Where the line a + t*da meets b + s*db in the ground plane; nullopt when they run parallel.
std::optional<glm::vec3> meet(glm::vec3 a, glm::vec3 da, glm::vec3 b, glm::vec3 db) {
  // For unit directions this is the sine of the angle between them, up to sign, so the threshold
  // below rejects only nearly parallel lines.
  const float den = da.x * db.z - da.z * db.x;
  if (std::abs(den) < 1e-4f) return std::nullopt;
  const glm::vec3 w = b - a;
  const float t = (w.x * db.z - w.z * db.x) / den;
  return a + da * t;
}

// Curve leaving p0 along d0 and reaching p1 along d1, both unit vectors. Matching headings need
// just the two ends. Otherwise the control point of a quadratic is put where the two lane lines
// cross, which keeps the curve tangent to both lanes.
std::vector<glm::vec3> turn_points(glm::vec3 p0, glm::vec3 d0, glm::vec3 p1, glm::vec3 d1) {
  const float dot = glm::dot(d0, d1);
  if (dot > 0.999f) return {p0, p1};
  std::vector<glm::vec3> pts;
  constexpr int steps = 8;
  if (dot < -0.999f) {
    // Round the end of a dead end: a cubic through handles along both lanes.
    const float r = flat_length(p1 - p0) * 0.9f + 1.0f;
    // Both handles reach out past the road's end, and the curve bulges three quarters of r: lanes
    // 4 m apart give r = 4.6 and a bulge of about 3.45 m.
    const glm::vec3 c0 = p0 + d0 * r, c1 = p1 - d1 * r;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps, u = 1.0f - t;
      pts.push_back(p0 * (u * u * u) + c0 * (3.0f * u * u * t) + c1 * (3.0f * u * t * t) + p1 * (t * t * t));
    }
    return pts;
  }
  const glm::vec3 c = meet(p0, d0, p1, d1).value_or((p0 + p1) * 0.5f);
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps, u = 1.0f - t;
    pts.push_back(p0 * (u * u) + c * (2.0f * u * t) + p1 * (t * t));
  }
  return pts;
}

}  // namespace

// Clockwise from +Z in [0, 360): +Z is 0, +X is 90, -X is 270.
float heading_degrees_of(glm::vec3 direction) {
  float deg = std::atan2(direction.x, direction.z) * 57.29578f;
  if (deg < 0.0f) deg += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which has to become 0.
  if (deg >= 360.0f) deg -= 360.0f;
  return deg;
}

int LaneLoop::capacity(float spacing) const {
  return spacing > 0.0f ? static_cast<int>(length / spacing) : 0;
}

int RoadNetwork::add_node(RoadNodeDef node) {
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

// Both ends must index nodes present when build() runs, and those nodes must differ in ground
// position, since a zero-length road has no direction to normalize.
int RoadNetwork::add_road(RoadDef road) {
  roads_.push_back(road);
  return static_cast<int>(roads_.size()) - 1;
}

std::vector<int> RoadNetwork::roads_at(int node) const {
  std::vector<int> out;
  for (std::size_t r = 0; r < roads_.size(); ++r)
    if (roads_[r].from == node || roads_[r].to == node) out.push_back(static_cast<int>(r));
  return out;
}

// How far lanes stop short of a node to leave room for the turning curves. The widest road decides
// for all of them: widths 8 and 6 meeting at a corner give 4 + 1.5 = 5.5 for both.
float RoadNetwork::setback(int node) const {
  const std::vector<int> here = roads_at(node);
  if (here.size() < 2) return 0.0f;  // a dead end: the lanes meet at the node
  const glm::vec3 at = nodes_[static_cast<std::size_t>(node)].position;
  auto away = [&](int r) {
    const RoadDef& rd = roads_[static_cast<std::size_t>(r)];
    const int other = rd.from == node ? rd.to : rd.from;
    return glm::normalize(flat(nodes_[static_cast<std::size_t>(other)].position - at));
  };
  // A straight pass-through needs no junction box.
  if (here.size() == 2 && glm::dot(away(here[0]), away(here[1])) < -0.999f) return 0.0f;
  float half = 0.0f;
  for (int r : here) half = std::max(half, roads_[static_cast<std::size_t>(r)].width * 0.5f);
  return half + junction_margin;
}

// Road r yields lanes 2r (from its first node to its second) and 2r + 1 (the way back).
// Connections are made in a second pass because they need every lane in place.
void RoadNetwork::build() {
  lanes_.clear();
  connections_.clear();
  for (std::size_t r = 0; r < roads_.size(); ++r) {
    const RoadDef& rd = roads_[r];
    for (int way = 0; way < 2; ++way) {
      Lane lane;
      lane.road = static_cast<int>(r);
      lane.from_node = way == 0 ? rd.from : rd.to;
      lane.to_node = way == 0 ? rd.to : rd.from;
      const glm::vec3 a = nodes_[static_cast<std::size_t>(lane.from_node)].position;
      const glm::vec3 b = nodes_[static_cast<std::size_t>(lane.to_node)].position;
      const glm::vec3 d = glm::normalize(flat(b - a));
      // Right is taken from each lane's own direction, so one positive offset puts the two lanes
      // on opposite sides of the centre line.
      const glm::vec3 side = right_of(d) * rd.lane_offset;
      lane.direction = d;
      // The road must be longer than the setbacks at its two ends together, or the lane would end
      // behind its start.
      lane.start = a + d * setback(lane.from_node) + side;
      lane.end = b - d * setback(lane.to_node) + side;
      lane.length = flat_length(lane.end - lane.start);
      lanes_.push_back(lane);
    }
  }
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    Lane& in = lanes_[i];
    // At a dead end the same road's other lane is the only way on; without that connection the
    // lane would lead nowhere.
    const bool dead_end = roads_at(in.to_node).size() == 1;
    for (std::size_t j = 0; j < lanes_.size(); ++j) {
      const Lane& out = lanes_[j];
      if (out.from_node != in.to_node) continue;
      if (out.road == in.road && !dead_end) continue;  // no U-turns inside a junction
      LaneConnection c;
      c.from_lane = static_cast<int>(i);
      c.to_lane = static_cast<int>(j);
      const float a = turn_degrees(in.direction, out.direction);
      // Going back is decided by the road, not the angle. For the rest, a bend of 20 degrees still
      // counts as straight, while 45 is a right turn and -45 a left.
      c.turn = out.road == in.road ? Turn::back : std::abs(a) < 30.0f ? Turn::straight : a > 0.0f ? Turn::right : Turn::left;
      c.points = turn_points(in.end, in.direction, out.start, out.direction);
      c.length = polyline_length(c.points);
      in.out.push_back(static_cast<int>(connections_.size()));
      connections_.push_back(std::move(c));
    }
  }
}

LanePoint RoadNetwork::point_on(int lane, glm::vec3 position) const {
  const Lane& l = lanes_[static_cast<std::size_t>(lane)];
  // Projects onto the lane and clamps to its ends: a position 5 m behind the start gives the start
  // itself, with 0 along and a distance of 5 or more.
  const float t = std::clamp(glm::dot(flat(position - l.start), l.direction), 0.0f, l.length);
  const glm::vec3 p = l.start + l.direction * t;
  return LanePoint{lane, p, l.direction, heading_degrees_of(l.direction), t, flat_length(position - p)};
}

// Empty only when there are no lanes; on a tie the lane with the lower index wins.
std::optional<LanePoint> RoadNetwork::nearest(glm::vec3 position) const {
  std::optional<LanePoint> best;
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    const LanePoint at = point_on(static_cast<int>(i), position);
    if (!best || at.distance < best->distance) best = at;
  }
  return best;
}

std::optional<LanePoint> RoadNetwork::nearest(glm::vec3 position, glm::vec3 heading) const {
  const glm::vec3 h = flat(heading);
  if (glm::dot(h, h) < 1e-8f) return nearest(position);
  std::optional<LanePoint> best;
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    // Only lanes within 90 degrees of the heading qualify, so a car near the centre line is not
    // matched to the oncoming lane. If none qualifies, the plain nearest lane is used.
    if (glm::dot(lanes_[i].direction, h) <= 0.0f) continue;
    const LanePoint at = point_on(static_cast<int>(i), position);
    if (!best || at.distance < best->distance) best = at;
  }
  return best ? best : nearest(position);
}

std::optional<Route> RoadNetwork::route(glm::vec3 from, glm::vec3 to, std::optional<glm::vec3> heading, float turn_cost) const {
  const std::optional<LanePoint> start = heading ? nearest(from, *heading) : nearest(from);
  const std::optional<LanePoint> goal = nearest(to);
  if (!start || !goal) return std::nullopt;

  Route route;
  // Lanes are one-way, so this shortcut holds only with the goal ahead. A goal behind on the same
  // lane goes through the search, which has to leave the lane and come round to it again.
  if (start->lane == goal->lane && goal->along >= start->along) {
    route.points = {start->position, goal->position};
    route.lanes = {start->lane};
    route.length = goal->along - start->along;
    return route;
  }

  // A* over lanes; a lane's cost is paid from its start, the heuristic is the straight line from
  // there to the goal (lanes are straight, so it never overestimates).
  const std::size_t n = lanes_.size();
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::vector<float> g(n, inf);
  std::vector<int> via(n, -1);  // the connection that entered the lane
  std::vector<bool> closed(n, false);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const Lane& first = lanes_[static_cast<std::size_t>(start->lane)];
  const float first_left = first.length - start->along;
  // The search is seeded with the exits of the start lane, not the lane itself, which stays open
  // so that it can be entered again as the goal. With 30 m left, a 10 m right turn and turn cost
  // 15, the next lane starts at 55.
  for (int ci : first.out) {
    const LaneConnection& c = connections_[static_cast<std::size_t>(ci)];
    const float cost = first_left + search_cost(c, turn_cost);
    const auto to_lane = static_cast<std::size_t>(c.to_lane);
    if (cost < g[to_lane]) {
      g[to_lane] = cost;
      via[to_lane] = ci;
      open.push({cost + flat_length(goal->position - lanes_[to_lane].start), c.to_lane});
    }
  }
  bool found = false;
  while (!open.empty()) {
    const auto [f, li] = open.top();
    open.pop();
    const auto l = static_cast<std::size_t>(li);
    // A lane that gets cheaper is pushed again rather than updated in the queue, so its older
    // entries surface later and are dropped here.
    if (closed[l]) continue;
    closed[l] = true;
    // The remaining stretch on the goal lane is the same whichever way it was entered, so it need
    // not be added to the cost.
    if (li == goal->lane) {
      found = true;
      break;
    }
    for (int ci : lanes_[l].out) {
      const LaneConnection& c = connections_[static_cast<std::size_t>(ci)];
      const auto next = static_cast<std::size_t>(c.to_lane);
      const float cost = g[l] + lanes_[l].length + search_cost(c, turn_cost);
      if (cost < g[next]) {
        g[next] = cost;
        via[next] = ci;
        open.push({cost + flat_length(goal->position - lanes_[next].start), c.to_lane});
      }
    }
  }
  if (!found) return std::nullopt;

  // Walk back from the goal lane to the start lane. Lanes leaving the start are entered from
  // its partial length, which no later visit of the start lane can beat, so the chain ends there.
  std::vector<int> chain;
  int li = goal->lane;
  // The test comes last because start and goal may be the same lane, and then at least one
  // connection must be followed before comparing. The size check bounds the walk.
  do {
    const int ci = via[static_cast<std::size_t>(li)];
    if (ci < 0 || chain.size() > n) return std::nullopt;
    chain.push_back(ci);
    li = connections_[static_cast<std::size_t>(ci)].from_lane;
  } while (li != start->lane);
  std::reverse(chain.begin(), chain.end());
  route.points.push_back(start->position);
  route.lanes.push_back(start->lane);
  for (int ci : chain) {
    const LaneConnection& c = connections_[static_cast<std::size_t>(ci)];
    // Connections run from one lane's end to the next lane's start, so joining them also draws the
    // straight lanes between.
    route.points.insert(route.points.end(), c.points.begin(), c.points.end());
    route.lanes.push_back(c.to_lane);
  }
  route.points.push_back(goal->position);
  // Drop repeats (a lane start that is also the connection's last point).
  route.points.erase(std::unique(route.points.begin(), route.points.end(),
                                 [](glm::vec3 a, glm::vec3 b) { return flat_length(a - b) < 1e-3f; }),
                     route.points.end());
  route.length = polyline_length(route.points);
  return route;
}

std::vector<LaneLoop> RoadNetwork::traffic_loops() const {
  // The rightmost way out of each lane; on a planar network this traces each block once, and
  // the outer boundary once along its outer lanes.
  std::vector<int> next_conn(lanes_.size(), -1);
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    float best = -std::numeric_limits<float>::infinity();
    for (int ci : lanes_[i].out) {
      const LaneConnection& c = connections_[static_cast<std::size_t>(ci)];
      float a = turn_degrees(lanes_[i].direction, lanes_[static_cast<std::size_t>(c.to_lane)].direction);
      if (c.turn == Turn::back) a = -180.0f;  // only when nothing else leaves
      // The largest signed turn is the rightmost: of exits at 90, 0 and -90 degrees, the one at 90
      // is taken.
      if (a > best) {
        best = a;
        next_conn[i] = ci;
      }
    }
  }
  std::vector<LaneLoop> loops;
  std::vector<bool> used(lanes_.size(), false);
  for (std::size_t s = 0; s < lanes_.size(); ++s) {
    if (used[s]) continue;
    LaneLoop loop;
    std::size_t l = s;
    bool closed = false;
    // Each lane is walked once over all loops. Only a return to s closes the loop; running into a
    // lane already used elsewhere ends the walk unclosed, and the lanes passed stay marked.
    while (!used[l]) {
      used[l] = true;
      loop.lanes.push_back(static_cast<int>(l));
      loop.points.push_back(lanes_[l].start);
      const int ci = next_conn[l];
      if (ci < 0) break;
      const LaneConnection& c = connections_[static_cast<std::size_t>(ci)];
      // The connection's last point is the next lane's start, which the next round adds; on the
      // closing connection it is the loop's first point.
      loop.points.insert(loop.points.end(), c.points.begin(), c.points.end() - 1);
      l = static_cast<std::size_t>(c.to_lane);
      closed = l == s;
    }
    if (!closed) continue;  // a lane that leads nowhere carries no traffic
    loop.points.erase(std::unique(loop.points.begin(), loop.points.end(),
                                  [](glm::vec3 a, glm::vec3 b) { return flat_length(a - b) < 1e-3f; }),
                      loop.points.end());
    // The first point is not repeated at the end, so the gap back to it is added separately.
    loop.length = polyline_length(loop.points) + flat_length(loop.points.front() - loop.points.back());
    loops.push_back(std::move(loop));
  }
  return loops;
}

}  // namespace rc
