// The road network on a small fixture: a 3 x 2 grid of nodes (two blocks side by side) and a
// dead-end spur, enough to show lanes on the right, turns, A* routes and the traffic loops.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "packages/road_checks.hpp"
#include "packages/roads/road_network.hpp"

namespace rc {
namespace {

//  n2 ---- n3 ---- n4        z = 40
//  |       |       |
//  n0 ---- n1 ---- n5 -- n6  z = 0   (n5 - n6: a dead end spur)
//  x=0     x=40    x=80  x=120
RoadNetwork fixture() {
  RoadNetwork net;
  const glm::vec3 at[] = {{0, 0, 0}, {40, 0, 0}, {0, 0, 40}, {40, 0, 40}, {80, 0, 40}, {80, 0, 0}, {120, 0, 0}};
  for (glm::vec3 p : at) net.add_node({p});
  const int roads[][2] = {{0, 1}, {1, 5}, {2, 3}, {3, 4}, {0, 2}, {1, 3}, {5, 4}, {5, 6}};
  for (auto r : roads) net.add_road({.from = r[0], .to = r[1], .width = 10.0f, .lane_offset = 2.5f});
  net.build();
  return net;
}

const Lane* lane_between(const RoadNetwork& net, int a, int b) {
  for (const Lane& l : net.lanes())
    if (l.from_node == a && l.to_node == b) return &l;
  return nullptr;
}

TEST(RoadNetwork, LanesKeepRightAndStopAtTheJunctionBoxes) {
  const RoadNetwork net = fixture();
  EXPECT_EQ(net.lanes().size(), 16u);
  const Lane* east = lane_between(net, 0, 1);
  const Lane* west = lane_between(net, 1, 0);
  ASSERT_TRUE(east && west);
  // Right-hand traffic: eastbound keeps to the south (-z) side, westbound to the north.
  EXPECT_NEAR(east->start.z, -2.5f, 1e-4f);
  EXPECT_NEAR(west->start.z, 2.5f, 1e-4f);
  // n0 is a corner (two roads at right angles): a junction box of half width + margin.
  EXPECT_NEAR(net.setback(0), 6.5f, 1e-4f);
  EXPECT_NEAR(east->start.x, 6.5f, 1e-4f);
  EXPECT_NEAR(east->length, 40.0f - 13.0f, 1e-3f);
  EXPECT_FLOAT_EQ(net.setback(6), 0.0f) << "a dead end has no box";
  EXPECT_NEAR(lane_between(net, 5, 6)->end.x, 120.0f, 1e-4f);
}

TEST(RoadNetwork, ConnectionsTurnWithoutUTurnsExceptAtADeadEnd) {
  const RoadNetwork net = fixture();
  struct Case {
    int a, b, c;  // from lane a->b into lane b->c
    std::optional<Turn> turn;
  };
  const Case cases[] = {
      {0, 1, 5, Turn::straight}, {0, 1, 3, Turn::left}, {2, 3, 1, Turn::right},
      {0, 1, 0, std::nullopt},  // no U-turn at a junction
      {5, 6, 5, Turn::back},    // the spur's end turns round
  };
  for (const Case& c : cases) {
    const Lane* in = lane_between(net, c.a, c.b);
    ASSERT_TRUE(in);
    std::optional<Turn> found;
    for (int ci : in->out) {
      const LaneConnection& con = net.connections()[static_cast<std::size_t>(ci)];
      if (net.lanes()[static_cast<std::size_t>(con.to_lane)].to_node == c.c) {
        found = con.turn;
        EXPECT_LT(glm::length(con.points.front() - in->end), 1e-4f);
        EXPECT_LT(glm::length(con.points.back() - net.lanes()[static_cast<std::size_t>(con.to_lane)].start), 1e-4f);
      }
    }
    EXPECT_EQ(found, c.turn) << c.a << "->" << c.b << "->" << c.c;
  }
}

TEST(RoadNetwork, NearestLanePointAndHeading) {
  const RoadNetwork net = fixture();
  struct Case {
    glm::vec3 at;
    std::optional<glm::vec3> heading;
    int from, to;
    float heading_degrees;
  };
  const Case cases[] = {
      {{20, 0, -3}, std::nullopt, 0, 1, 90.0f},          // south side of the road: the eastbound lane
      {{20, 0, 3}, std::nullopt, 1, 0, 270.0f},
      {{20, 0, -3}, glm::vec3(-1, 0, 0), 1, 0, 270.0f},  // facing west: the westbound lane, though further
      {{40, 0, 20}, glm::vec3(0, 0, -1), 3, 1, 180.0f},
  };
  for (const Case& c : cases) {
    const auto p = c.heading ? net.nearest(c.at, *c.heading) : net.nearest(c.at);
    ASSERT_TRUE(p);
    EXPECT_EQ(&net.lanes()[static_cast<std::size_t>(p->lane)], lane_between(net, c.from, c.to));
    EXPECT_NEAR(p->heading_degrees, c.heading_degrees, 1e-3f);
  }
  const auto p = net.nearest({20, 0, -30});
  EXPECT_NEAR(p->distance, 27.5f, 1e-3f);
  EXPECT_NEAR(p->position.x, 20.0f, 1e-3f);
  EXPECT_FALSE(RoadNetwork().nearest({0, 0, 0})) << "an empty network has no lane";
}

TEST(RoadNetwork, RoutesFollowTheLanesTheShortWay) {
  const RoadNetwork net = fixture();
  // Along one lane, ahead: just the two points.
  auto r = net.route({10, 0, -2.5f}, {30, 0, -2.5f});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->points.size(), 2u);
  EXPECT_NEAR(r->length, 20.0f, 1e-3f);

  // Heading east to the top road's eastbound lane: left at n1, right at n3 (about 80 m).
  r = net.route({20, 0, -2.5f}, {60, 0, 37.5f}, glm::vec3(1, 0, 0));
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->points.front().x, 20.0f, 1e-3f);
  EXPECT_NEAR(r->points.back().x, 60.0f, 1e-3f);
  EXPECT_NEAR(r->points.back().z, 37.5f, 1e-3f);
  EXPECT_LT(r->length, 90.0f);
  ASSERT_EQ(r->lanes.size(), 3u);
  EXPECT_EQ(&net.lanes()[static_cast<std::size_t>(r->lanes[1])], lane_between(net, 1, 3));
  // The same goal on the far lane (westbound): the way round by n5 and n4, a left turn onto it.
  r = net.route({20, 0, -2.5f}, {60, 0, 42.5f}, glm::vec3(1, 0, 0));
  ASSERT_TRUE(r);
  EXPECT_EQ(&net.lanes()[static_cast<std::size_t>(r->lanes.back())], lane_between(net, 4, 3));
  EXPECT_NEAR(r->length, 120.0f, 6.0f);
  for (std::size_t i = 1; i < r->points.size(); ++i)
    EXPECT_LT(glm::length(r->points[i] - r->points[i - 1]), 30.0f) << "consecutive points stay on the lanes";

  // A goal just behind on the same lane: round the block, not a U-turn.
  r = net.route({30, 0, -2.5f}, {10, 0, -2.5f}, glm::vec3(1, 0, 0));
  ASSERT_TRUE(r);
  EXPECT_GT(r->length, 100.0f);
  EXPECT_EQ(r->lanes.front(), r->lanes.back());

  // The spur's far end, then back: the dead end turns the car round.
  r = net.route({90, 0, -2.5f}, {100, 0, 2.5f}, glm::vec3(1, 0, 0));
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->length, (120.0f - 90.0f) + (120.0f - 100.0f) + 5.0f * 1.4f, 6.0f);
}

TEST(RoadNetwork, NoRouteWhereNoLaneLeads) {
  RoadNetwork net;
  net.add_node({{0, 0, 0}});
  net.add_node({{50, 0, 0}});
  net.add_node({{0, 0, 100}});
  net.add_node({{50, 0, 100}});
  net.add_road({.from = 0, .to = 1});
  net.add_road({.from = 2, .to = 3});
  net.build();
  EXPECT_FALSE(net.route({10, 0, 0}, {10, 0, 100}));
  EXPECT_FALSE(RoadNetwork().route({0, 0, 0}, {1, 0, 0}));
}

TEST(RoadNetwork, TrafficLoopsShareNoLaneAndNeverCross) {
  // Without the spur: two blocks and the outside, each a loop.
  RoadNetwork net;
  const glm::vec3 at[] = {{0, 0, 0}, {40, 0, 0}, {0, 0, 40}, {40, 0, 40}, {80, 0, 40}, {80, 0, 0}};
  for (glm::vec3 p : at) net.add_node({p});
  const int roads[][2] = {{0, 1}, {1, 5}, {2, 3}, {3, 4}, {0, 2}, {1, 3}, {5, 4}};
  for (auto r : roads) net.add_road({.from = r[0], .to = r[1]});
  net.build();
  const std::vector<LaneLoop> loops = net.traffic_loops();
  ASSERT_EQ(loops.size(), 3u);
  // The blocks' loops circle them clockwise (right turns), the outer one runs the other way.
  std::vector<float> lengths;
  for (const LaneLoop& l : loops) lengths.push_back(l.length);
  std::sort(lengths.begin(), lengths.end());
  EXPECT_GT(lengths[2], lengths[1] * 1.5f);
  EXPECT_EQ(loops[0].capacity(30.0f), static_cast<int>(loops[0].length / 30.0f));
  expect_deadlock_free_loops(net);
}

TEST(RoadNetwork, HeadingsRunClockwiseFromPlusZ) {
  const struct {
    glm::vec3 d;
    float deg;
  } cases[] = {{{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f}, {{-1, 0, 0}, 270.0f}, {{1, 0, 1}, 45.0f}};
  for (const auto& c : cases) EXPECT_NEAR(heading_degrees_of(c.d), c.deg, 1e-3f);
}

}  // namespace
}  // namespace rc
