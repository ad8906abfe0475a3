// The getaway car in traffic: held behind a car in its way instead of driving through it, and
// off at its own pace again once the way is clear. Against its chaser: its full pace close
// behind, easing off as the chaser falls back, never to a stop, and never faster than a chaser
// who keeps at it can drive.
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
  getaway.need<GetawayPace>().chaser = {};  // the traffic alone, whoever chases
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

TEST(Getaway, PaceEasesOffWithTheGapButNeverStops) {
  GetawayPace pace;
  pace.pace = 9.0f;
  pace.near = 30.0f;
  pace.far = 130.0f;
  pace.far_pace = 5.0f;
  const struct {
    float gap, want;
  } cases[] = {{0.0f, 9.0f}, {30.0f, 9.0f}, {80.0f, 7.0f}, {130.0f, 5.0f}, {900.0f, 5.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pace.pace_for(c.gap), c.want) << c.gap << " m back";
  pace.far_pace = 12.0f;  // a far pace above the full one never makes it flee a dawdler
  EXPECT_FLOAT_EQ(pace.pace_for(500.0f), 9.0f);
  pace.far = pace.near;  // no band: full pace up to near, the least beyond
  EXPECT_FLOAT_EQ(pace.pace_for(29.0f), 9.0f);
  pace.far_pace = 4.0f;
  EXPECT_FLOAT_EQ(pace.pace_for(31.0f), 4.0f);
}

TEST(Getaway, WaitsForAChaserFarBehindAndRunsWhenCaughtUp) {
  MissionFixture f;
  f.drive(7);
  GameObject& getaway = f.level_object(7, "Getaway");
  WaypointFollower& follower = getaway.need<WaypointFollower>();
  const GetawayPace& pace = getaway.need<GetawayPace>();
  const float least = pace.far_pace;
  // The player stands still at the start: the getaway gets clear away, then eases off.
  f.seconds(60.0);
  ASSERT_GT(glm::distance(getaway.position(), f.player().position()), pace.far + 5.0f);
  EXPECT_FLOAT_EQ(follower.speed, least);
  const glm::vec3 far_at = getaway.position();
  f.seconds(2.0);
  EXPECT_GT(glm::distance(getaway.position(), far_at), 0.8f * least * 2.0f) << "still on its way to the escape";
  // Caught up with by a chaser faster than it, it runs at its full pace again; by one slower than
  // that, a little slower than the chaser, who still closes in.
  auto chase_at = [&](float speed, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      glm::vec3 along = getaway.forward();
      along.y = 0.0f;
      along = glm::normalize(along);
      Rigidbody& body = f.player().need<Rigidbody>();
      body.teleport(getaway.position() - along * 25.0f, getaway.rotation());
      body.set_velocity(along * speed);
      f.frames(1);
    }
  };
  // Its pace answers to the chaser's over several seconds, not to one bump or back-off.
  chase_at(14.0f, 20.0);
  EXPECT_FLOAT_EQ(follower.speed, 9.0f);
  chase_at(7.0f, 20.0);
  EXPECT_NEAR(follower.speed, pace.chaser_share * 7.0f, 0.3f);
  EXPECT_LT(follower.speed, 7.0f);
  // Rammed, it flees at its full pace for a moment, so the next hit is a new run at it.
  getaway.need<GetawayPace>().on_collision_enter(Collision{.other = f.player()});
  chase_at(7.0f, 1.5);
  EXPECT_FLOAT_EQ(follower.speed, 9.0f);
  chase_at(7.0f, 3.0);
  EXPECT_LT(follower.speed, 7.0f);
}

TEST(Getaway, NeverRunsFromAChaserFasterThanTheChaserDrives) {
  GetawayPace pace;
  pace.pace = 9.0f;
  pace.near = 120.0f;
  pace.far = 240.0f;
  pace.far_pace = 5.0f;
  pace.chaser_share = 0.8f;
  const struct {
    float gap, chaser, want;
  } cases[] = {
      {10.0f, 20.0f, 9.0f},    // a fast chaser close behind: its full pace
      {10.0f, 10.0f, 8.0f},    // a careful one: a little slower than it
      {60.0f, 7.0f, 5.6f},     // slower still, further back: it still gains
      {10.0f, 0.0f, 5.0f},     // a chaser at a standstill: on its way, never stopping
      {180.0f, 20.0f, 7.0f},   // far back, the gap's easing holds whatever the chaser's speed
      {500.0f, 3.0f, 5.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pace.pace_against(c.gap, c.chaser), c.want) << c.gap << " m back at " << c.chaser << " m/s";
}

}  // namespace
}  // namespace rc::testing
