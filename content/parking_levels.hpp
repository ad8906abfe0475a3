#pragma once
// The forty parking levels as data: where the car starts, where the bay is, what stands in the
// way and where the stars are. A row says what is there; parking_build.cpp makes the objects.
//
// Level frame: metres on the lot, x to the east, z to the north, yaw in degrees clockwise from
// north (0 faces +z, 90 faces +x), the way the engine turns objects about +Y.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace rc {

struct LevelPose {
  float x = 0.0f;
  float z = 0.0f;
  float yaw = 0.0f;
};

// A bay: the car faces `yaw` once it has driven in nose first; the block that completes the run
// stands across its head (the far end in that direction).
struct BaySpec {
  LevelPose pose;
  float width = 3.2f;
  float length = 6.0f;
  float floor = 0.0f;  // height of the surface the bay is painted on (a deck)
};

struct Prop {
  enum class Kind {
    cone,        // one traffic cone at pose
    cone_row,    // `count` cones from pose to `to`
    barrier,     // red-white jersey barrier, `size.x` long, along yaw
    wall,        // concrete wall, size.x long, size.y high, along yaw
    parked_car,  // a parked car facing yaw; variant picks the colour
    island,      // a planted kerb island, size.x wide (across yaw) by size.z long
    pillar,      // a concrete column
    hump,        // ramp up, flat top, ramp down along yaw: size.x wide, size.y high, size.z flat length
    deck,        // raised deck, size.x wide by size.z long, size.y high, parapets on the sides named by variant
    ramp,        // a ramp rising along yaw, size.x wide, size.y high, size.z long (to reach a deck)
    lift,        // a car lift platform that rises size.y when the car is on it (tag "lift")
    boom,        // a boom barrier across a lane size.x wide, opening when the car nears (tag "midbreaker")
  };
  Kind kind = Kind::cone;
  LevelPose pose;
  glm::vec3 size{0.0f};
  int variant = 0;
  LevelPose to;   // cone_row: the last cone
  int count = 0;  // cone_row: how many cones
  float floor = 0.0f;  // height it stands on (props on a deck)
};

// Parapet sides of a deck, for Prop::variant: which edges have a wall (the rest are open).
enum DeckSide { deck_north = 1, deck_east = 2, deck_south = 4, deck_west = 8, deck_all = 15 };

struct ParkingLevel {
  std::string name;
  LevelPose start;
  BaySpec bay;
  std::vector<Prop> props;
  std::vector<glm::vec3> stars;  // x, z, height of the surface below
};

// Level n is element n - 1.
const std::vector<ParkingLevel>& parking_levels();

// The half size of the lot inside its fence; levels keep their props within it.
inline constexpr float lot_half_size = 38.0f;

}  // namespace rc
