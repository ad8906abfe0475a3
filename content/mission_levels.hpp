#pragma once
// The ten rescue missions as data: each row names the city places of its legs and carries the title the menu shows and the story its instruction page types out.
#include <string>
#include <vector>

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

}  // namespace rc
