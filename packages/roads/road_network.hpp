#pragma once
// The road network as data: nodes (junctions and bends), two-way roads between them, and from
// those the one-way lanes (right-hand traffic, each lane offset to the right of the road's centre
// line) with their connections across each node. Traffic paths, guidance and the route planner
// read it; the city builds it once and draws its roads from the same data.
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace rc {

struct RoadNodeDef {
  glm::vec3 position{0.0f};
};

// A two-way road between two nodes: one lane each way.
struct RoadDef {
  int from = 0;
  int to = 0;
  float width = 10.0f;       // kerb to kerb, metres
  float lane_offset = 2.5f;  // lane centre to the right of the road's centre line
};

// A one-way lane along one road, between the set-backs of its end nodes (the junction boxes).
struct Lane {
  int road = 0;
  int from_node = 0;
  int to_node = 0;
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit, in the ground plane
  float length = 0.0f;
  std::vector<int> out;  // connections leaving from this lane's end
};

enum class Turn { straight, right, left, back };

// The way across a node from the end of one lane to the start of the next.
struct LaneConnection {
  int from_lane = 0;
  int to_lane = 0;
  Turn turn = Turn::straight;
  std::vector<glm::vec3> points;  // from the first lane's end to the second's start, both included
  float length = 0.0f;
};

// The point of a lane nearest to a position.
struct LanePoint {
  int lane = -1;
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float heading_degrees = 0.0f;  // about world up in [0, 360): 0 along +z, 90 along +x
  float along = 0.0f;            // metres from the lane's start
  float distance = 0.0f;         // from the asked position, in the ground plane
};

struct Route {
  std::vector<glm::vec3> points;  // from the lane point nearest the start to the one nearest the goal
  std::vector<int> lanes;         // in driving order
  float length = 0.0f;
};

// A closed one-way loop for traffic: the lanes a car turning right at every node keeps to, which
// circle one block (or the whole network, on the outer lanes). Loops share no lane and their
// turns never cross, so a car on a loop only ever waits for the car ahead on the same loop, as
// long as its sensors look no further aside than the lane next to it (on 10 m rays, within about
// 18 degrees of straight ahead); a loop within its capacity always has a car with room to go.
struct LaneLoop {
  std::vector<int> lanes;
  std::vector<glm::vec3> points;  // closed: the last point leads back to the first
  float length = 0.0f;
  // Cars the loop may carry so that some car always has a clear stretch ahead.
  int capacity(float spacing) const;
};

class RoadNetwork {
 public:
  int add_node(RoadNodeDef node);
  int add_road(RoadDef road);
  // Makes the lanes and connections; call once after the nodes and roads are in.
  void build();

  const std::vector<RoadNodeDef>& nodes() const { return nodes_; }
  const std::vector<RoadDef>& roads() const { return roads_; }
  const std::vector<Lane>& lanes() const { return lanes_; }
  const std::vector<LaneConnection>& connections() const { return connections_; }
  // How far from a node's centre its lanes start and end: the half width of its widest road plus
  // a margin, so the turns fit inside the junction box.
  float setback(int node) const;
  // The roads meeting at a node.
  std::vector<int> roads_at(int node) const;

  // The point of lane `lane` nearest to `position`, in the ground plane.
  LanePoint point_on(int lane, glm::vec3 position) const;
  // The nearest lane point; with a heading, only lanes running within 90 degrees of it count
  // (when none do, any lane). Empty network: nullopt.
  std::optional<LanePoint> nearest(glm::vec3 position) const;
  std::optional<LanePoint> nearest(glm::vec3 position, glm::vec3 heading) const;

  // The shortest way over the lanes (A*, no U-turns inside a junction unless it is a dead end)
  // from the lane point nearest `from` (running along `heading` when one is given) to the lane
  // point nearest `to`. nullopt when the network is empty or the goal cannot be reached. Each
  // left or right turn counts `turn_cost` metres extra in the search (not in the length): on a
  // grid many ways are about as long, and a driver reading an arrow wants the one that turns least.
  std::optional<Route> route(glm::vec3 from, glm::vec3 to, std::optional<glm::vec3> heading = std::nullopt,
                             float turn_cost = 0.0f) const;

  // Every lane in exactly one loop; see LaneLoop.
  std::vector<LaneLoop> traffic_loops() const;

 private:
  std::vector<RoadNodeDef> nodes_;
  std::vector<RoadDef> roads_;
  std::vector<Lane> lanes_;
  std::vector<LaneConnection> connections_;
};

// Heading about world up in [0, 360) of a direction: 0 along +z, 90 along +x.
float heading_degrees_of(glm::vec3 direction);

}  // namespace rc
