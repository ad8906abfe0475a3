#include "app/mission_plays.hpp"

namespace rc {

namespace {

std::string gates() {
  std::string s;
  for (int g = 1; g <= 7; ++g) s += "warp-player \"Levels/Level 10/Gate " + std::to_string(g) + "\"\nframes 3\n";
  return s;
}

std::string rams() {
  std::string s;
  for (int hit = 0; hit < 5; ++hit) s += "warp-player \"Levels/Level 7/Getaway\"\nframes 4\nwarp-player \"Levels/Level 7/EscapeZone\"\nframes 4\n";
  return s;
}

// Keeps within reach of the second suspect by jumping to it every few seconds.
std::string tail_suspects() {
  std::string s = "warp-player \"Levels/Level 9/StartPoint\"\nframes 3\n";
  for (int i = 0; i < 40; ++i) s += "warp-player \"Levels/Level 9/Suspect 2\"\nwait 3\n";
  return s;
}

}  // namespace

const std::vector<MissionPlay>& mission_plays() {
  static const std::vector<MissionPlay> plays = {
      {.level = 1,
       .win = "the pickup, its cutscene skipped, then the hospital",
       .win_steps = "warp-player \"Levels/Level 1/StartPoint\"\nframes 3\npress Cutscen.skip\nwarp-player \"Levels/Level 1/EndPoint\"\nframes 3\n",
       .lose = "the countdown runs out",
       .lose_steps = "frames 10100\n"},
      {.level = 2,
       .win = "the passengers board, then the terminal",
       .win_steps = "warp-player \"Levels/Level 2/StartPoint\"\nframes 3\nwait-until GameManager.drive_Canvas active within 20\n"
                    "warp-player \"Levels/Level 2/EndPoint\"\nframes 3\n",
       .lose = "the harbour's water",
       .lose_steps = "warp-player \"Levels/Level 2/Water\"\nframes 5\n"},
      {.level = 3,
       .win = "the hose on the fire until it is out",
       .win_steps = "drive-to \"Levels/Level 3/StartPoint\" within 120\ndrive-to \"Levels/Level 3/EndPoint\" within 120\nframes 3\n"
                    "press HoseControls.spray\nwait 7.3\n",
       .lose = "the countdown runs out",
       .lose_steps = "frames 13500\n"},
      {.level = 4,
       .win = "the autopilot first to the finish",
       .win_steps = "drive-to \"Levels/Level 4/StartPoint\" within 90\ndrive-to \"Levels/Level 4/EndPoint\" within 120\nframes 3\n",
       .lose = "the opponent first",
       .lose_steps = "warp-player \"Levels/Level 4/StartPoint\"\nframes 3\nwait-until GameManager.FailPanel active within 150\n"},
      {.level = 5,
       .win = "the gate opens, then the yard",
       .win_steps = "warp-player \"Levels/Level 5/StartPoint\"\nframes 3\nwait 4.3\nwarp-player \"Levels/Level 5/EndPoint\"\nframes 3\n",
       .lose = "the water on the way",
       .lose_steps = "warp-player \"Levels/Level 5/Water\"\nframes 5\n"},
      {.level = 6,
       .win = "the court before the accomplice, then the prison",
       .win_steps = "warp-player \"Levels/Level 6/StartPoint\"\nframes 3\nwarp-player \"Levels/Level 6/EndPoint\"\nframes 3\n",
       .lose = "the accomplice at the court first",
       .lose_steps = "wait-until GameManager.FailPanel active within 200\n"},
      {.level = 7,
       .win = "five rams",
       .win_steps = "wait 2\n" + rams(),
       .lose = "the getaway car escapes",
       .lose_steps = "wait-until GameManager.FailPanel active within 150\n"},
      {.level = 8,
       .win = "the start cutscene, then the autopilot first to the finish",
       .win_steps = "drive-to \"Levels/Level 8/StartPoint\" within 90\nwait 3.2\ndrive-to \"Levels/Level 8/EndPoint\" within 150\nframes 3\n",
       .lose = "a rival first",
       .lose_steps = "warp-player \"Levels/Level 8/StartPoint\"\nframes 3\nwait-until GameManager.FailPanel active within 150\n"},
      {.level = 9,
       .win = "close behind the suspects to their hideout",
       .win_steps = tail_suspects(),
       .lose = "left more than 50 units behind",
       .lose_steps = "warp-player \"Levels/Level 9/StartPoint\"\nframes 3\nwait-until GameManager.FailPanel active within 60\n"},
      {.level = 10,
       .win = "the seven gates, then a full tank",
       .win_steps = gates() + "warp-player \"Levels/Level 10/EndPoint\"\nwait 5.2\n",
       .lose = "the countdown runs out",
       .lose_steps = "frames 20100\n"},
  };
  return plays;
}

std::string mission_play_script(const MissionPlay& play, bool win) {
  std::string s = "load-scene \"SampleScene 1\"\nframes 1\nwait 1.3\npress GameManager.Instruction_Next\n"
                  "press VehicleController.StartEngine\nwait 1.1\n";
  s += win ? play.win_steps : play.lose_steps;
  if (win)
    s += "expect GameManager.CompletePanel active\nexpect GameManager.FailPanel inactive\n";
  else
    s += "expect GameManager.FailPanel active\nexpect GameManager.CompletePanel inactive\n";
  return s;
}

}  // namespace rc
