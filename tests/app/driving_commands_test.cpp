// The driving commands through the real script runner, on the engine's test scene.
#include <gtest/gtest.h>

#include "run_fixture.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {
namespace {

struct DriveFixture : testing::RunFixture {
  // The lookup result is dereferenced at once, so a test that clears the Player tag can't call
  // this afterwards.
  GameObject& player() { return *engine.find_with_tag("Player"); }
};

TEST(DrivingCommands, HoldAccelerateDrivesThePlayerCarForwardAndLetsGo) {
  DriveFixture f;
  ASSERT_EQ(f.run("frames 30\n"), "");
  const glm::vec3 start = f.player().position();
  // Reset so that the hold alone is counted: 3 s at 60 frames a second are 180.
  f.frames_run = 0;
  ASSERT_EQ(f.run("hold accelerate 3\n"), "");
  EXPECT_EQ(f.frames_run, 180);  // three seconds of headless frames, held in every one
  EXPECT_FALSE(f.engine.input().held(Action::accelerate));
  const glm::vec3 moved = f.player().position() - start;
  // With t = 3 s the formula gives 13.5 m for a = 3 and 22.5 m for a = 5, both inside the limits
  // of 10 and 30. The speed after 3 s at a = 3 is 9 m/s or 32.4 km/h, just over the 30 checked
  // below.
  EXPECT_GT(moved.z, 10.0f);  // forward is +Z; about 0.5 a t^2 with a of 3 to 5 m/s^2
  EXPECT_LT(moved.z, 30.0f);
  EXPECT_NEAR(moved.x, 0.0f, 0.3f);
  EXPECT_GT(f.player().get<VehicleController>()->speed_kmh, 30.0f);
  EXPECT_EQ(f.run("expect VehicleController.engine_running true\n"), "");
}

TEST(DrivingCommands, KeyDownStaysHeldUntilKeyUp) {
  DriveFixture f;
  // A key set down outlasts the script that set it, as the check after the run shows.
  ASSERT_EQ(f.run("key right down\nkey accelerate down\nframes 60\n"), "");
  EXPECT_TRUE(f.engine.input().held(Action::right));
  EXPECT_GT(f.player().get<VehicleController>()->steer_angle, 5.0f);
  ASSERT_EQ(f.run("key right up\nkey accelerate up\nframes 1\n"), "");
  EXPECT_FALSE(f.engine.input().held(Action::right));
  EXPECT_FALSE(f.engine.input().held(Action::accelerate));
}

TEST(DrivingCommands, WarpPlayerMovesTheCarOntoATagOrPathAtRest) {
  DriveFixture f;
  // The car has to be moving first, or the zero velocity after the warp would prove nothing.
  ASSERT_EQ(f.run("hold accelerate 1\n"), "");
  ASSERT_EQ(f.run("warp-player \"Box 3\"\n"), "");
  GameObject& box = *f.engine.find("Box 3");
  EXPECT_EQ(f.player().position(), box.position());
  EXPECT_EQ(f.player().get<Rigidbody>()->velocity(), glm::vec3(0.0f));
  f.engine.find("Probe")->tag = "Destination";
  ASSERT_EQ(f.run("warp-player Destination\nframes 2\n"), "");
  // Two frames have run since the warp, so the position is compared with a tolerance and not
  // exactly as above.
  EXPECT_NEAR(glm::length(f.player().position() - f.engine.find("Probe")->position()), 0.0f, 0.2f);
  ASSERT_EQ(f.run("warp-player Canvas/Panel\n"), "");
  EXPECT_EQ(f.run("warp-player Nowhere\n"), "s.txt:1: expected a place Nowhere, got no script class, active tag or active object named 'Nowhere'");
  f.player().tag = "";
  // The place still resolves, so the error is about the car, whose tag was just cleared.
  EXPECT_EQ(f.run("warp-player Destination\n"), "s.txt:1: expected an active object tagged Player, got none");
}

TEST(DrivingCommands, BadArgumentsAreRefusedWhenTheScriptIsRead) {
  DriveFixture f;
  // rfind from position 0 can match only at the very start, which makes this a test for a prefix.
  auto starts = [&](const std::string& script, const std::string& text) { return f.run(script).rfind(text, 0) == 0; };
  EXPECT_TRUE(starts("key jump down\n", "s.txt:1: unknown key 'jump'"));
  EXPECT_TRUE(starts("key camera down\n", "s.txt:1: unknown key 'camera'"));
  EXPECT_TRUE(starts("key brake sideways\n", "s.txt:1: expected down or up, got 'sideways'"));
  EXPECT_TRUE(starts("hold brake soon\n", "s.txt:1: bad number for seconds: 'soon'"));
  EXPECT_TRUE(starts("hold brake -1\n", "s.txt:1: bad number for seconds: '-1'"));
  EXPECT_NE(f.run("warp-player\n"), "");
  EXPECT_TRUE(starts("pursue Getaway at fast until GameManager.CompletePanel active\n", "s.txt:1: bad number for metres a second: 'fast'"));
  EXPECT_TRUE(starts("pursue Getaway at 0 until GameManager.CompletePanel active\n", "s.txt:1: expected a speed above 0 after at, got 0"));
}

}  // namespace
}  // namespace rc
