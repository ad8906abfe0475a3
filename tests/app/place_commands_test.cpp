// Tolerances, poses, the master volume and the `place` aid through the real script runner, on the
// engine's test scene (a car tagged Player facing +z, three boxes, TestProbe).
#include <gtest/gtest.h>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "run_fixture.hpp"

namespace rc {
namespace {

using testing::RunFixture;

// All five scripts run on one fixture, so the 5 clicks added by the first are what the later ones
// read. Each run parses its text afresh, which is why failures still name s.txt:1.
TEST(PlaceCommands, NumbersCompareWithinAToleranceAndTheMasterVolumeReads) {
  RunFixture f;
  f.engine.audio().set_master_volume(0.3f);
  // The differences are 0.4 against 0.5 for the clicks and 0.05 against 0.1 for the volume.
  EXPECT_EQ(f.run("call TestProbe.Add 5\nexpect TestProbe.clicks 5.4 within 0.5\nexpect volume 0.3\nexpect volume 0.35 within 0.1\n"), "");
  EXPECT_EQ(f.run("expect TestProbe.clicks 5.4\n"), "s.txt:1: expected TestProbe.clicks 5.4, got 5");
  // Here the difference is 1, twice the tolerance, and the message repeats the tolerance so a
  // reader can see why 5 was refused.
  EXPECT_EQ(f.run("expect TestProbe.clicks 6 within 0.5\n"), "s.txt:1: expected TestProbe.clicks 6 within 0.5, got 5");
  EXPECT_EQ(f.run("expect volume 1\n"), "s.txt:1: expected volume 1, got 0.3");
  EXPECT_EQ(f.run("expect @Player.Rigidbody.kinematic false\nexpect \"@Main Camera.Camera.enabled\" true\n"), "");
}

TEST(PlaceCommands, YawIsTheHeadingAboutUpFromPlusZTowardPlusX) {
  RunFixture f;
  f.engine.find("Box 1")->set_euler({0.0f, 90.0f, 0.0f});
  f.engine.find("Box 2")->set_euler({0.0f, -1.0f, 0.0f});
  // Box 2 was turned to -1 degrees, which reads as 359, so 359.5 is half a degree off.
  EXPECT_EQ(f.run("expect yaw @Player 0\nexpect yaw \"Box 1\" 90\nexpect yaw \"Box 2\" 359.5 within 1\n"), "");
  // The difference is taken round the circle: from 359 to 1 is 2 degrees, where plain subtraction
  // would give 358 and fail.
  EXPECT_EQ(f.run("expect yaw \"Box 2\" 1 within 2.5\n"), "");  // across north
  // With no tolerance given, yaw allows 2 degrees; 359 to 2 is 3 degrees, just outside.
  EXPECT_EQ(f.run("expect yaw \"Box 2\" 2\n"), "s.txt:1: expected yaw of Box 2 2 within 2 degrees, got 359");
  // A warp takes over the heading of the place as well as its position, so the car ends up facing
  // along +x like Box 1.
  EXPECT_EQ(f.run("warp-player \"Box 1\"\nframes 2\nexpect yaw @Player 90 within 1\n"), "");
}

TEST(PlaceCommands, PlaceAddsAStaticBoxAheadThatRaysAndPositionsSee) {
  RunFixture f;
  // The car gets a few frames first, because the wanted spot is worked out from its position and
  // heading at this moment.
  ASSERT_EQ(f.run("frames 5\n"), "");
  GameObject& player = *f.engine.find_with_tag("Player");
  const glm::vec3 want = player.position() + player.forward() * 10.0f;
  ASSERT_EQ(f.run("place Wall @Player ahead 10\nframes 1\n"), "");
  // The first word after `place` becomes the new object's tag, which is also how the `@Wall` path
  // below finds it.
  GameObject* wall = f.engine.find_with_tag("Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_LT(glm::length(wall->position() - want), 1e-4f);
  EXPECT_EQ(wall->get<Rigidbody>(), nullptr);
  const auto hit = PhysicsWorld::of(f.engine).raycast(player.position() + glm::vec3(0.0f, 1.0f, 0.0f), player.forward(), 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, wall);
  // The box's centre is 10 m ahead and its half width is 1 m, so the ray should meet it at about 9
  // m.
  EXPECT_NEAR(hit->distance, 9.0f, 0.5f);  // the near face of a 2 m box

  const std::string at = std::to_string(want.x) + " " + std::to_string(want.y) + " " + std::to_string(want.z);
  // The second check gives a path that ends at a component, which stands for the object holding
  // it, and relies on the default tolerance of 0.5 m.
  EXPECT_EQ(f.run("expect position Wall " + at + " within 0.01\nexpect position @Wall.BoxCollider " + at + "\n"), "");
  const std::string off = f.run("expect position Wall 0 0 0\n");
  // Searching backwards from index 0 can match only at the start, so this is a prefix test; the
  // measured position that follows is left open.
  EXPECT_EQ(off.rfind("s.txt:1: expected position of Wall 0 0 0 within 0.5 m, got ", 0), 0u) << off;
  // Without `ahead`, the box goes exactly where the named object is, hence the comparison with no
  // tolerance.
  ASSERT_EQ(f.run("place Post \"Box 1\"\n"), "");
  EXPECT_EQ(f.engine.find_with_tag("Post")->position(), f.engine.find("Box 1")->position());
}

TEST(PlaceCommands, WarpAndDriveTakeValuePathsAndNameWhatIsMissing) {
  RunFixture f;
  ASSERT_EQ(f.run("warp-player TestProbe\nframes 2\nexpect position @Player 0 0 0 within 1\n"), "");
  // No frame runs between the warp and the check, so the new position must be readable at once.
  ASSERT_EQ(f.run("warp-player \"@Box 3\"\nexpect position @Player 4 0.5 4 within 0.01\n"), "");
  EXPECT_EQ(f.run("warp-player TestProbe.clicks\n"), "s.txt:1: expected a place TestProbe.clicks, got TestProbe.clicks is a value (0), not an object");
  EXPECT_EQ(f.run("drive-to TestProbe.status.nothing\n").rfind("s.txt:1: expected a place TestProbe.status.nothing, got TestProbe.status (Text) has no field, reading or component 'nothing'", 0), 0u);
  EXPECT_EQ(f.run("warp-player @Player\n"), "s.txt:1: expected a place other than the player, got the player");
}

TEST(PlaceCommands, BadFormsAreRefusedWhenTheScriptIsRead) {
  RunFixture f;
  const struct {
    const char* line;
    const char* starts;
  } cases[] = {
      {"expect TestProbe.clicks 1 within much", "s.txt:1: bad number for within: 'much'"},
      {"expect TestProbe.clicks 1 within -1", "s.txt:1: bad number for within: '-1'"},
      {"expect scene TestScene within 2", "s.txt:1: 'scene' takes no tolerance"},
      {"expect position @Player 1 2 1e300", "s.txt:1: bad number for position: '1e300'"},
      {"place Wall @Player ahead 1e300", "s.txt:1: bad number for ahead: '1e300'"},
      {"expect volume loud", "s.txt:1: bad number for volume: 'loud'"},
      {"expect volume 1 near 2", "s.txt:1: expected within D at the end, got 'near'"},
      {"expect position @Player 1 2", "s.txt:1: usage: expect position PLACE X Y Z [within D]"},
      {"expect position @Player 1 2 z", "s.txt:1: bad number for position: 'z'"},
      {"expect yaw @ 3", "s.txt:1: expected a value path"},
      {"expect yaw Box 3 within x", "s.txt:1: bad number for within: 'x'"},
      {"place Wall @Player ahead far", "s.txt:1: bad number for ahead: 'far'"},
      {"place Wall @Player behind 2", "s.txt:1: expected ahead D at the end, got 'behind'"},
      {"warp-player @a..b", "s.txt:1: expected a value path"},
      {"drive-to @ within 3", "s.txt:1: expected a value path"},
      {"expect TestProbe..clicks 1", "s.txt:1: expected a value path"},
  };
  // A line that fails to parse makes run return the first error before any frame is stepped. Only
  // the start is compared, so the rest of a message, such as an allowed range, is free to change.
  for (const auto& c : cases) {
    const std::string got = f.run(std::string(c.line) + "\n");
    EXPECT_EQ(got.rfind(c.starts, 0), 0u) << c.line << " -> " << got;
  }
}

}  // namespace
}  // namespace rc
