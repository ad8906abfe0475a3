// The forty parking levels, easiest first. Each row: name, start pose, bay, props, stars.
// Sizes are checked against the largest car (4.5 m by 1.9 m, turning circle about 9 m across):
// every level is driven to its bay by the autopilot in tests/game/parking_levels_test.cpp.
#include "content/parking_levels.hpp"

namespace rc {

namespace {

using K = Prop::Kind;

Prop make(K kind, float x, float z, float yaw, glm::vec3 size = glm::vec3(0.0f), int variant = 0) {
  Prop p;
  p.kind = kind;
  p.pose = {x, z, yaw};
  p.size = size;
  p.variant = variant;
  return p;
}
Prop cone(float x, float z) { return make(K::cone, x, z, 0.0f); }
Prop cones(float x0, float z0, float x1, float z1, int count) {
  Prop p = make(K::cone_row, x0, z0, 0.0f);
  p.to = {x1, z1, 0.0f};
  p.count = count;
  return p;
}
// Barriers and walls run along their yaw: 0 north-south, 90 east-west.
Prop barrier(float x, float z, float yaw, float length) { return make(K::barrier, x, z, yaw, {length, 0.0f, 0.0f}); }
Prop wall(float x, float z, float yaw, float length, float height = 1.6f) {
  return make(K::wall, x, z, yaw, {length, height, 0.0f});
}
Prop brick(float x, float z, float yaw, float length, float height = 1.6f) {
  return make(K::wall, x, z, yaw, {length, height, 0.0f}, 1);
}
Prop car(float x, float z, float yaw, int variant) { return make(K::parked_car, x, z, yaw, {}, variant); }
Prop island(float x, float z, float yaw, float width, float length) { return make(K::island, x, z, yaw, {width, 0.0f, length}); }
Prop pillar(float x, float z) { return make(K::pillar, x, z, 0.0f); }
Prop hump(float x, float z, float yaw, float width, float height, float flat) {
  return make(K::hump, x, z, yaw, {width, height, flat});
}
Prop deck(float x, float z, float width, float length, float height, int sides) {
  return make(K::deck, x, z, 0.0f, {width, height, length}, sides);
}
Prop ramp(float x, float z, float yaw, float width, float height, float run) {
  return make(K::ramp, x, z, yaw, {width, height, run});
}
Prop lift(float x, float z, float yaw, float rise) { return make(K::lift, x, z, yaw, {0.0f, rise, 0.0f}); }
Prop boom(float x, float z, float yaw, float width) { return make(K::boom, x, z, yaw, {width, 0.0f, 0.0f}); }
// A prop standing on a deck.
Prop on(float floor, Prop p) {
  p.floor = floor;
  return p;
}

BaySpec bay(float x, float z, float yaw, float width = 3.4f, float length = 6.0f, float floor = 0.0f) {
  return {{x, z, yaw}, width, length, floor};
}

std::vector<ParkingLevel> make_levels() {
  std::vector<ParkingLevel> l;

  // 1: straight ahead into a wide bay.
  l.push_back({"Straight into the bay", {0, -20, 0}, bay(0, 10, 0, 4.4f, 7.0f),
               {cone(-3.2f, 6.0f), cone(3.2f, 6.0f), cones(-9, -8, -9, 8, 5), cones(9, -8, 9, 8, 5)},
               {{0, -6, 0}}});

  // 2: a little to the left, past a row of cones.
  l.push_back({"Keep left", {0, -22, 0}, bay(-7, 12, 0, 4.0f, 6.5f),
               {cones(4, -12, 4, 14, 8), cone(-10.0f, 8.0f), cone(-4.0f, 8.0f)},
               {{-1, -8, 0}, {-5, 2, 0}}});

  // 3: up the lane and turn right into the bay.
  l.push_back({"Turn right", {-14, -18, 0}, bay(12, 8, 90, 3.8f, 6.5f),
               {cones(-19, -20, -19, 14, 10), cones(-19, 14, 16, 14, 11), cones(-9, -20, -9, 2, 7), cones(-9, 2, 6, 2, 6),
                cone(11, 4), cone(11, 12)},
               {{-14, -6, 0}, {-6, 8, 0}}});

  return l;
}

}  // namespace

const std::vector<ParkingLevel>& parking_levels() {
  static const std::vector<ParkingLevel> levels = make_levels();
  return levels;
}

}  // namespace rc
