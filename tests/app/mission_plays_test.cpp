// Every rescue mission won and lost by play, as its row in the plays table says; each way ends
// the level that way alone. Prints how much faster than real time each play runs.
#include <chrono>
#include <iostream>

#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "app/mission_plays.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "content/mission_levels.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc::testing {
namespace {

struct Played {
  StepState state = StepState::running;
  std::string failure;
  double seconds = 0.0;  // of play
  double wall = 0.0;     // seconds it took
};

// One script on the mission scene of `level`, headless, frame by frame at 60 a second.
Played play_level(int level, const std::string& text) {
  Log log;
  log.set_quiet(true);
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  PhysicsWorld::of(engine);
  register_scenes(engine);
  prefs.set_int(key::Privacy, 1);
  prefs.set_int(key::Mode, 1);
  prefs.set_int(key::Level, level);
  prefs.set_int(key::LevelCompleted, level);
  const CommandRegistry reg = make_command_registry();
  RunContext ctx{engine, prefs, {}};
  Scenario script;
  std::vector<std::string> errors;
  Played out;
  if (!parse_script_text(text, "play.txt", reg, script, errors)) {
    out.failure = errors.front();
    return out;
  }
  ScriptRunner runner(std::move(script), reg);
  const auto began = std::chrono::steady_clock::now();
  int frames = 0;
  for (; frames < 60 * 900; ++frames) {
    out.state = runner.before_frame(ctx);
    if (out.state != StepState::running) break;
    engine.step_frame(1.0f / 60.0f);
  }
  out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  out.seconds = frames / 60.0;
  out.failure = runner.failure();
  return out;
}

struct Way {
  int level;
  bool win;
};

class MissionPlays : public ::testing::TestWithParam<Way> {};

TEST_P(MissionPlays, EndsTheLevelThatWay) {
  const Way way = GetParam();
  const MissionPlay& play = mission_plays().at(static_cast<std::size_t>(way.level - 1));
  ASSERT_EQ(play.level, way.level);
  const Played p = play_level(way.level, mission_play_script(play, way.win));
  ASSERT_EQ(p.state, StepState::done) << (way.win ? play.win : play.lose) << ": " << p.failure;
  std::cout << "level " << way.level << (way.win ? " won (" + play.win : " lost (" + play.lose) << "): " << p.seconds
            << " s of play in " << p.wall * 1000.0 << " ms, " << p.seconds / p.wall << "x real time\n";
}

// Play means the real car driven: no row moves it by hand or runs an operation no button shows.
TEST(MissionPlaysTable, EveryWayIsPlayed) {
  for (const MissionPlay& play : mission_plays())
    for (const std::string* steps : {&play.win_steps, &play.lose_steps}) {
      EXPECT_EQ(steps->find("warp-player"), std::string::npos) << "level " << play.level << ": " << *steps;
      EXPECT_EQ(steps->find("call "), std::string::npos) << "level " << play.level << ": " << *steps;
    }
}

// The getaway is caught and rammed five times whatever the pace of the catching up, from
// barely faster than it to twice its usual.
class ChaseRamSpeeds : public ::testing::TestWithParam<int> {};

TEST_P(ChaseRamSpeeds, WinTheChase) {
  const MissionPlay& chase = mission_plays().at(6);
  MissionPlay at_speed = chase;
  at_speed.win_steps = "pursue \"Levels/Level 7/Getaway\" at " + std::to_string(GetParam()) +
                       " until GameManager.CompletePanel active within 150\n";
  const Played p = play_level(7, mission_play_script(at_speed, true));
  ASSERT_EQ(p.state, StepState::done) << GetParam() << " m/s: " << p.failure;
  std::cout << "chase won catching up at " << GetParam() << " m/s in " << p.seconds << " s of play\n";
}

INSTANTIATE_TEST_SUITE_P(Band, ChaseRamSpeeds, ::testing::Values(7, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));

// Each level's first stop, once made, says where to go next on the HUD, and the word goes
// again after a few seconds.
class StopNotes : public ::testing::TestWithParam<int> {};

TEST_P(StopNotes, TheMadeStopSaysWhatComesNext) {
  const int level = GetParam();
  const MissionLevel& row = mission_levels().at(static_cast<std::size_t>(level - 1));
  ASSERT_FALSE(row.stop_done.empty());
  const std::string n = std::to_string(level);
  const std::string path = "\"@Levels/Level " + n + ".StopNote.note\"";
  std::string text = "load-scene \"SampleScene 1\"\nframes 1\nwait 1.3\npress GameManager.Instruction_Next\nframes 2\n";
  text += "expect " + path + " inactive\n";
  text += "warp-player \"Levels/Level " + n + "/StartPoint\"\n";
  text += "wait-until " + path + " active within 20\n";
  text += "expect \"@Levels/Level " + n + "/StartPoint\" inactive\n";
  text += "expect @hud_Canvas/StopDone" + (level == 1 ? std::string() : n) + "/Text.Text.text \"" + row.stop_done + "\"\n";
  text += "wait-until " + path + " inactive within 8\nquit\n";
  const Played p = play_level(level, text);
  ASSERT_EQ(p.state, StepState::done) << p.failure;
}

INSTANTIATE_TEST_SUITE_P(EveryStop, StopNotes, ::testing::Values(1, 2, 3, 5, 6, 9));

std::vector<Way> every_way() {
  std::vector<Way> ways;
  for (int level = 1; level <= 10; ++level) {
    ways.push_back({level, true});
    ways.push_back({level, false});
  }
  return ways;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MissionPlays, ::testing::ValuesIn(every_way()), [](const auto& param_info) {
  return "Level" + std::to_string(param_info.param.level) + (param_info.param.win ? "Won" : "Lost");
});

}  // namespace
}  // namespace rc::testing
