/*
 * Holds the script steps that win and lose each of the ten missions, and wraps them into whole
 * scripts. mission_plays() supplies the rows; mission_play_script() puts a shared start before a
 * row's steps and a check of both end panels after them. The pieces are joined as plain text, so
 * every steps string has to end with a newline, or its last command would run into the next one.
 */
#include "app/mission_plays.hpp"

namespace rc {

namespace {

// Each gate opens as the car reaches it; a touch of the pedal rolls it through.
std::string gates() {
  std::string s;
  // The first pass gives `drive-to "Levels/Level 10/Gate 1" within 120` and then `hold accelerate
  // 0.9`; all seven make 14 lines, which level 10 puts before its own last steps.
  for (int g = 1; g <= 7; ++g) s += "drive-to \"Levels/Level 10/Gate " + std::to_string(g) + "\" within 120\nhold accelerate 0.9\n";
  return s;
}

}  // namespace

const std::vector<MissionPlay>& mission_plays() {
  // Built once, on the first call, and shared by reference from then on. The rows stand in level
  // order from 1 to 10, so row i is level i + 1. Steps name scene objects and script fields by
  // text, so renaming one of those means changing it here too. A countdown is lost by letting
  // frames pass, while the other losses drive somewhere or wait for FailPanel.
  static const std::vector<MissionPlay> plays = {
      {.level = 1,
       .win = "the pickup, its cutscene, then the hospital",
       .win_steps = "drive-to \"Levels/Level 1/StartPoint\" within 120\nwait 7\ndrive-to \"Levels/Level 1/EndPoint\" within 150\n",
       .lose = "the countdown runs out",
       .lose_steps = "frames 10100\n"},
      {.level = 2,
       .win = "the passengers board, then the terminal",
       .win_steps = "drive-to \"Levels/Level 2/StartPoint\" within 120\nwait-until level8script.EndPoint active within 30\n"
                    "drive-to \"Levels/Level 2/EndPoint\" within 150\n",
       .lose = "the passengers board, then off the quay into the harbour",
       .lose_steps = "drive-to \"Levels/Level 2/StartPoint\" within 120\nwait-until level8script.EndPoint active within 30\n"
                     "drive-to \"Levels/Level 2/Water\" within 150\n"},
      {.level = 3,
       .win = "the hose on the fire until it is out",
       .win_steps = "drive-to \"Levels/Level 3/StartPoint\" within 120\nwait 3\ndrive-to \"Levels/Level 3/EndPoint\" within 150\n"
                    "press HoseControls.spray\nwait 7.3\n",
       .lose = "the countdown runs out",
       .lose_steps = "frames 13500\n"},
      {.level = 4,
       .win = "the autopilot first to the finish",
       .win_steps = "drive-to \"Levels/Level 4/StartPoint\" within 120\ndrive-to \"Levels/Level 4/EndPoint\" within 150\n",
       .lose = "away from the line the wrong way round the block, the opponent first",
       .lose_steps = "drive-to \"Levels/Level 4/StartPoint\" within 120\ndrive-to GameManager.positions[7] within 120\n"
                     "wait-until GameManager.FailPanel active within 150\n"},
      {.level = 5,
       .win = "the gate opens, then the yard",
       .win_steps = "drive-to \"Levels/Level 5/StartPoint\" within 120\nhold accelerate 0.6\nwait 4.3\ndrive-to \"Levels/Level 5/EndPoint\" within 150\n",
       .lose = "the roads down to the harbour and into the water",
       .lose_steps = "drive-to \"Levels/Level 5/Water\" within 150\n"},
      {.level = 6,
       .win = "the court before the accomplice, then the prison",
       .win_steps = "drive-to \"Levels/Level 6/StartPoint\" within 120\nwait 3\ndrive-to \"Levels/Level 6/EndPoint\" within 150\n",
       .lose = "the accomplice at the court first",
       .lose_steps = "wait-until GameManager.FailPanel active within 200\n"},
      {.level = 7,
       .win = "rammed until its damage bar is empty",
       .win_steps = "pursue \"Levels/Level 7/Getaway\" until GameManager.CompletePanel active within 150\n",
       .lose = "the getaway car escapes",
       .lose_steps = "wait-until GameManager.FailPanel active within 260\n"},
      {.level = 8,
       .win = "the start cutscene, then the autopilot first to the finish",
       .win_steps = "drive-to \"Levels/Level 8/StartPoint\" within 120\nwait 3.2\ndrive-to \"Levels/Level 8/EndPoint\" within 150\n",
       .lose = "the start cutscene, then the wrong way round the block, a rival first",
       .lose_steps = "drive-to \"Levels/Level 8/StartPoint\" within 120\nwait 3.2\ndrive-to GameManager.positions[7] within 120\n"
                     "wait-until GameManager.FailPanel active within 150\n"},
      {.level = 9,
       .win = "close behind the suspects to their hideout",
       .win_steps = "drive-to \"Levels/Level 9/StartPoint\" within 120\n"
                    "pursue \"Levels/Level 9/Suspect 2\" behind 15 until GameManager.CompletePanel active within 200\n",
       .lose = "off the other way, more than 50 units from the suspects",
       .lose_steps = "drive-to \"Levels/Level 9/StartPoint\" within 120\ndrive-to GameManager.positions[8] within 120\n"
                     "wait-until GameManager.FailPanel active within 60\n"},
      {.level = 10,
       .win = "the seven gates, then a full tank",
       .win_steps = gates() + "wait 1\ndrive-to \"Levels/Level 10/EndPoint\" within 150\nwait 5\n",
       .lose = "the countdown runs out",
       .lose_steps = "frames 20100\n"},
  };
  return plays;
}

// play.level is not used: the scene loaded is the same for each row, so picking the level in the
// game is left to the caller.
std::string mission_play_script(const MissionPlay& play, bool win) {
  std::string s = "load-scene \"SampleScene 1\"\nframes 1\nwait 1.3\npress GameManager.Instruction_Next\n"
                  "press VehicleController.StartEngine\nwait 1.1\n";
  s += win ? play.win_steps : play.lose_steps;
  // A win gets up to 10 more for CompletePanel to show, as the steps may end a little before it. A
  // loss is checked at once, so lose_steps must themselves last until FailPanel is up, as level
  // 4's closing wait-until does. Either way the other panel must be inactive, so a level that
  // ended both ways fails.
  if (win)
    s += "wait-until GameManager.CompletePanel active within 10\nexpect GameManager.CompletePanel active\nexpect GameManager.FailPanel inactive\n";
  else
    s += "expect GameManager.FailPanel active\nexpect GameManager.CompletePanel inactive\n";
  return s;
}

}  // namespace rc
