// The city's road grid as data: a 7 x 7 lattice of nodes whose outer square is the ring road.
#include "content/city.hpp"
#include "content/city_parts.hpp"

namespace rc {

namespace {

RoadNetwork make_city_roads() {
  using namespace city;
  RoadNetwork net;
  // The nesting must match node_index, which other code uses to look nodes up: x outside, z
  // inside. Node (2, 3) is added after 17 others and has index 2 * 7 + 3 = 17.
  for (int gx = 0; gx < grid_lines; ++gx)
    for (int gz = 0; gz < grid_lines; ++gz) net.add_node({glm::vec3(line_at(gx), 0.0f, line_at(gz))});
  auto road = [&](int ax, int az, int bx, int bz, bool ring) {
    net.add_road({.from = node_index(ax, az),
                  .to = node_index(bx, bz),
                  .width = ring ? ring_width : street_width,
                  .lane_offset = ring ? ring_lane : street_lane});
  };
  // Each node joins only its +x and +z neighbours, so no street is added twice; this gives 84
  // roads. A road along x keeps its gz, so gz decides whether it is ring road, and gx does for one
  // along z.
  for (int gx = 0; gx < grid_lines; ++gx)
    for (int gz = 0; gz < grid_lines; ++gz) {
      if (gx + 1 < grid_lines) road(gx, gz, gx + 1, gz, is_ring(gz));
      if (gz + 1 < grid_lines) road(gx, gz, gx, gz + 1, is_ring(gx));
    }
  net.build();
  return net;
}

}  // namespace

const RoadNetwork& city_roads() {
  // An immutable table, made on first use.
  static const RoadNetwork network = make_city_roads();
  return network;
}

std::vector<std::vector<glm::vec3>> city_walkways() {
  using namespace city;
  constexpr float in = 1.7f;
  std::vector<std::vector<glm::vec3>> loops;
  for (int bz = 0; bz < grid_lines - 1; ++bz)
    for (int bx = 0; bx < grid_lines - 1; ++bx) {
      const Block k = block(bx, bz);
      const float y = pavement_height;
      // Corners run in order round the block, without repeating the first at the end.
      loops.push_back({{k.x0 + in, y, k.z0 + in}, {k.x0 + in, y, k.z1 - in}, {k.x1 - in, y, k.z1 - in}, {k.x1 - in, y, k.z0 + in}});
    }
  return loops;
}

std::vector<CityPlace> city_crossings() {
  using namespace city;
  const RoadNetwork& net = city_roads();
  std::vector<CityPlace> out;
  for (int gx = 1; gx + 1 < grid_lines; ++gx)
    for (int gz = 1; gz + 1 < grid_lines; ++gz) {
      const glm::vec3 at = net.nodes()[static_cast<std::size_t>(node_index(gx, gz))].position;
      // The zebra is 2.8 m deep, so a centre 1.6 m past the setback leaves its near edge 0.2 m
      // outside the junction square.
      const float s = net.setback(node_index(gx, gz)) + 1.6f;
      // East, west, north, south mouths; a walker crosses at right angles to the traffic.
      out.push_back({at + glm::vec3(s, 0, 0), 0.0f});
      out.push_back({at - glm::vec3(s, 0, 0), 0.0f});
      out.push_back({at + glm::vec3(0, 0, s), 90.0f});
      out.push_back({at - glm::vec3(0, 0, s), 90.0f});
    }
  return out;
}

namespace city {

// Valid for 0 to grid_lines - 2, as it reads line bx + 1. Block 0 spans x from -270 + 7 = -263 to
// -180 - 5 = -185, 78 m; blocks between two inner streets get 80 m.
Block block(int bx, int bz) {
  auto half = [](int line) { return (is_ring(line) ? ring_width : street_width) * 0.5f; };
  Block b;
  b.bx = bx;
  b.bz = bz;
  b.x0 = line_at(bx) + half(bx);
  b.x1 = line_at(bx + 1) - half(bx + 1);
  b.z0 = line_at(bz) + half(bz);
  b.z1 = line_at(bz + 1) - half(bz + 1);
  return b;
}

}  // namespace city
}  // namespace rc
