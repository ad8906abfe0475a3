// Every rescue mission won and lost by play, as its row in the plays table says; each way ends
// the level that way alone. Prints how much faster than real time each play runs.
#include <chrono>
#include <iostream>

#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "app/mission_plays.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc::testing {
namespace {

struct Way {
  int level;
  bool win;
};

class MissionPlays : public ::testing::TestWithParam<Way> {};

TEST_P(MissionPlays, EndsTheLevelThatWay) {
  const Way way = GetParam();
  const MissionPlay& play = mission_plays().at(static_cast<std::size_t>(way.level - 1));
  ASSERT_EQ(play.level, way.level);
  Log log;
  log.set_quiet(true);
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  PhysicsWorld::of(engine);
  register_scenes(engine);
  prefs.set_int(key::Privacy, 1);
  prefs.set_int(key::Mode, 1);
  prefs.set_int(key::Level, way.level);
  prefs.set_int(key::LevelCompleted, way.level);
  const CommandRegistry reg = make_command_registry();
  RunContext ctx{engine, prefs, {}};
  Scenario script;
  std::vector<std::string> errors;
  ASSERT_TRUE(parse_script_text(mission_play_script(play, way.win), "play.txt", reg, script, errors)) << errors.front();
  ScriptRunner runner(std::move(script), reg);
  const auto began = std::chrono::steady_clock::now();
  int frames = 0;
  StepState st = StepState::running;
  for (; frames < 60 * 900; ++frames) {
    st = runner.before_frame(ctx);
    if (st != StepState::running) break;
    engine.step_frame(1.0f / 60.0f);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  ASSERT_EQ(st, StepState::done) << (way.win ? play.win : play.lose) << ": " << runner.failure();
  const double played = frames / 60.0;
  std::cout << "level " << way.level << (way.win ? " won (" + play.win : " lost (" + play.lose) << "): " << played
            << " s of play in " << wall * 1000.0 << " ms, " << played / wall << "x real time\n";
}

// Play means the real car driven: no row moves it by hand or runs an operation no button shows.
TEST(MissionPlaysTable, EveryWayIsPlayed) {
  for (const MissionPlay& play : mission_plays())
    for (const std::string* steps : {&play.win_steps, &play.lose_steps}) {
      EXPECT_EQ(steps->find("warp-player"), std::string::npos) << "level " << play.level << ": " << *steps;
      EXPECT_EQ(steps->find("call "), std::string::npos) << "level " << play.level << ": " << *steps;
    }
}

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
