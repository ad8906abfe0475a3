#pragma once
// The ten rescue missions as data: each row names the places of its legs (resolved on the map)
// and carries the title the menu shows and the story its instruction page types out.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace rc {

enum class MissionKind {
  drive,          // start point opens the end point
  pickup_scene,   // the start point freezes the car and plays the pickup cutscene first
};

struct MissionLevel {
  std::string title;
  std::string story;
  std::string start;        // where the car waits (the level's marker in `positions`)
  std::string start_point;  // the first leg's goal
  std::string end_point;    // the second leg's goal
  MissionKind kind = MissionKind::drive;
};

// Level n is element n - 1.
const std::vector<MissionLevel>& mission_levels();
// The title of mission level n (1..10), or "" for a number no row has.
std::string mission_title(int level);

// A place of the mission map: ground position and heading (degrees clockwise from +z).
struct MissionPlace {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
};
// A named place; throws std::out_of_range naming it when the map has none.
MissionPlace mission_place(const std::string& name);

}  // namespace rc
