#pragma once
// How each rescue mission is won and lost by play: one row per level, its ways written in the
// scenario-script language (the autopilot over the roads, chasing and following cars, the hose
// through its controls; a lost level is lost by driving too: into the water, the wrong way, away
// from the cars to follow, or too slowly for the clock). The runner plays a row's script on the
// mission scene; `--autoplay` plays the wins through the menus, and the tests play both ways.
#include <string>
#include <vector>

namespace rc {

struct MissionPlay {
  int level = 0;
  std::string win;        // how the row wins
  std::string win_steps;  // script lines from the instructions' Next on
  std::string lose;       // how the row loses
  std::string lose_steps;
};

const std::vector<MissionPlay>& mission_plays();

// A whole script for one way through one level: the scene start, the instructions' Next and
// the engine start, the row's steps, then the check that the level ended that way and only so.
// The steps of a win end once the level is won, give or take a closing panel's few seconds.
std::string mission_play_script(const MissionPlay& play, bool win);

}  // namespace rc
