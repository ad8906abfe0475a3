#pragma once
// The ten rescue missions as data: each row names the city places of its legs and carries the title the menu shows and the story its instruction page types out.
#include <string>
#include <vector>

namespace rc {

enum class MissionKind {
  drive,          // start point opens the end point
  pickup_scene,   // the start point freezes the car and plays the pickup cutscene first
  bus_stop,       // passengers board at the start point
  firefighting,   // the hose puts out the fire beside the end point
  race,           // one opponent races to the end point
  gate,           // a gate opens at the start point before the end point
  prisoner,       // a drive the accomplice's car can lose
  chase,          // ram a getaway car before it reaches its escape
  street_race,    // a start cutscene, then three opponents
  follow,         // the suspects' arrival at the end point completes it
  rally,          // checkpoint gates, then the fill zone at the end point
};

// The end point completes the level when the player car drives in.
inline bool player_ends_at_end_point(MissionKind kind) {
  return kind == MissionKind::drive || kind == MissionKind::pickup_scene || kind == MissionKind::bus_stop ||
         kind == MissionKind::race || kind == MissionKind::gate || kind == MissionKind::prisoner;
}

struct MissionLevel {
  std::string title;
  std::string story;
  std::string start;        // where the car waits (the level's marker in `positions`)
  std::string start_point;  // the first leg's goal
  std::string end_point;    // the second leg's goal
  MissionKind kind = MissionKind::drive;
  std::string lost;         // the failure card's line: how this level is lost
  std::string lost_before_stop = {};  // the line instead while the first leg is not done; empty: `lost`
  // The first leg's stop, for a driver new to the city: the banner's title and line while the car
  // is near it, and the HUD's note once it is done. No title: no banner; no note: nothing said.
  std::string stop_title;
  std::string stop_hint;
  std::string stop_done;
  float stop_seen_from = 50.0f;  // metres from the stop at which the banner comes up
};

// Level n is element n - 1.
const std::vector<MissionLevel>& mission_levels();
// The title of mission level n (1..10), or "" for a number no row has.
std::string mission_title(int level);

}  // namespace rc
