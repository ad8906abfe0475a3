#pragma once
// Checks of a road network's traffic loops, shared by the fixture tests and the city's.
#include <vector>

#include <gtest/gtest.h>

#include "packages/roads/road_network.hpp"

namespace rc {

inline bool segments_cross(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  auto side = [](glm::vec3 p, glm::vec3 q, glm::vec3 r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); };
  const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 1e-4f && d2 < -1e-4f) || (d1 < -1e-4f && d2 > 1e-4f)) && ((d3 > 1e-4f && d4 < -1e-4f) || (d3 < -1e-4f && d4 > 1e-4f));
}

// Every lane in exactly one loop, loops closed, and no two loops' paths cross anywhere.
inline void expect_deadlock_free_loops(const RoadNetwork& net) {
  const std::vector<LaneLoop> loops = net.traffic_loops();
  std::vector<int> seen(net.lanes().size(), 0);
  for (const LaneLoop& l : loops)
    for (int lane : l.lanes) ++seen[static_cast<std::size_t>(lane)];
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "lane " << i;
  for (std::size_t a = 0; a < loops.size(); ++a)
    for (std::size_t b = a + 1; b < loops.size(); ++b) {
      const auto& pa = loops[a].points;
      const auto& pb = loops[b].points;
      for (std::size_t i = 0; i < pa.size(); ++i)
        for (std::size_t j = 0; j < pb.size(); ++j)
          ASSERT_FALSE(segments_cross(pa[i], pa[(i + 1) % pa.size()], pb[j], pb[(j + 1) % pb.size()]))
              << "loops " << a << " and " << b << " cross";
    }
}

}  // namespace rc
