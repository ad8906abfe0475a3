// The getaway car in traffic: held behind a car in its way instead of driving through it, and
// off at its own pace again once the way is clear.
#include "engine/physics/collider.hpp"
#include "game/missions/GetawayPace.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

TEST(Getaway, WaitsBehindTrafficAndDrivesOnOnceItIsGone) {
  MissionFixture f;
  f.drive(7);
  GameObject& getaway = f.level_object(7, "Getaway");
  WaypointFollower& follower = getaway.need<WaypointFollower>();
  f.seconds(6.0);  // round the first corner, on a long straight
  ASSERT_TRUE(follower.enabled());
  EXPECT_FLOAT_EQ(follower.speed, 9.0f);
  // A car standing in its lane a little way ahead.
  glm::vec3 ahead = getaway.forward();
  ahead.y = 0.0f;
  ahead = glm::normalize(ahead);
  GameObject& traffic = f.engine.create("Stalled car");
  traffic.tag = "Traffic";
  traffic.set_position(getaway.position() + ahead * 14.0f);
  traffic.set_rotation(getaway.rotation());
  traffic.add<Rigidbody>(RigidbodyDef{.kinematic = true});
  traffic.add<BoxCollider>(glm::vec3(1.9f, 1.45f, 4.3f));
  double closest = 1e9;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    f.frames(1);
    closest = std::min(closest, static_cast<double>(glm::dot(traffic.position() - getaway.position(), ahead)));
  }
  EXPECT_FLOAT_EQ(follower.speed, 0.0f);
  EXPECT_GT(closest, 4.4) << "nose to tail, the two never overlap";
  traffic.set_active(false);
  f.seconds(4.0);
  EXPECT_FLOAT_EQ(follower.speed, 9.0f);
}

}  // namespace
}  // namespace rc::testing
