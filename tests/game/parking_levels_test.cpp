// Every parking level can be won by driving: the autopilot takes each car from the level's start
// into its bay with the car's own pedals and steering, touching nothing but the bay; with the
// middle car it picks up every star first. And the level table keeps the rules the contact
// script relies on.
#include <set>

#include "content/parking_levels.hpp"
#include "engine/animation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render.hpp"
#include "tests/game/parking_fixture.hpp"

namespace rc::testing {
namespace {

int level_count() { return static_cast<int>(parking_levels().size()); }

class EveryLevel : public ::testing::TestWithParam<int> {};

std::string won(ParkingFixture& f, int level) {
  f.seconds(1.3);
  if (!f.logged("Level Completed Was ==== " + std::to_string(level))) return "not completed";
  if (f.logged("collide with ")) return "crashed";
  return "won";
}

TEST_P(EveryLevel, TheLargestCarParksByDriving) {
  const int level = GetParam();
  ParkingFixture f;
  f.start(level, 2);
  f.call(f.gm(), "SkipCameraAnim");
  EXPECT_EQ(f.drive_to("Destination"), "arrived");
  EXPECT_EQ(won(f, level), "won");
}

TEST_P(EveryLevel, TheSmallestCarParksByDriving) {
  const int level = GetParam();
  ParkingFixture f;
  f.start(level, 0);
  f.call(f.gm(), "SkipCameraAnim");
  EXPECT_EQ(f.drive_to("Destination"), "arrived");
  EXPECT_EQ(won(f, level), "won");
}

TEST_P(EveryLevel, EveryStarCanBePickedUpOnTheWay) {
  const int level = GetParam();
  const std::size_t stars = parking_levels()[static_cast<std::size_t>(level - 1)].stars.size();
  ParkingFixture f;
  f.start(level, 1);
  f.call(f.gm(), "SkipCameraAnim");
  for (std::size_t k = 1; k <= stars; ++k) {
    const std::string star = "Level " + std::to_string(level) + "/Star " + std::to_string(k);
    if (!f.engine.find(star)) continue;  // picked up on the way to an earlier one
    EXPECT_EQ(f.drive_to(star), "arrived") << star;
  }
  EXPECT_EQ(f.drive_to("Destination"), "arrived");
  EXPECT_EQ(won(f, level), "won");
  EXPECT_EQ(f.gm().c, static_cast<int>(stars) * 5);
}

INSTANTIATE_TEST_SUITE_P(Parking, EveryLevel, ::testing::Range(1, level_count() + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// What the contact script expects of the scene: the run fails only on things it can turn red,
// one bay block per level, and at most one barrier, since a barrier's trigger opens the first
// barrier arm of the scene.
TEST(LevelTable, FortyLevelsAndEveryLevelKeepsTheContactRules) {
  ASSERT_EQ(level_count(), 40);
  ParkingFixture f;
  f.start(1, 0);
  const std::set<std::string> harmless{"Ground", "star", "lift", "midbreaker", "Destination", "Player"};
  for (int n = 1; n <= level_count(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    GameObject& root = *f.gm().levelGameobj.at(static_cast<std::size_t>(n - 1));
    EXPECT_FALSE(root.active_self() && n != 1);
    std::vector<Collider*> colliders;
    root.get_all_in_children(colliders, true);
    int bays = 0, arms = 0;
    for (Collider* c : colliders) {
      const GameObject& o = c->object();
      if (o.tag == "Destination") ++bays;
      if (c->is_trigger || harmless.count(o.tag)) continue;
      EXPECT_NE(o.get<MeshRenderer>(), nullptr) << o.path() << " can fail the run but has no renderer";
    }
    std::vector<Animator*> animators;
    root.get_all_in_children(animators, true);
    for (Animator* a : animators)
      if (a->object().tag == "midbreaker") ++arms;
    EXPECT_EQ(bays, 1);
    EXPECT_LE(arms, 1);
  }
}

TEST(LevelTable, LevelsGrowHarderTowardTheEnd) {
  // A crude measure: what stands on the lot, and how tight the bay is for the largest car.
  const auto& levels = parking_levels();
  auto props = [&](int from, int to) {
    std::size_t n = 0;
    for (int i = from; i < to; ++i) n += levels[static_cast<std::size_t>(i)].props.size();
    return n;
  };
  EXPECT_LT(props(0, 10), props(30, 40));
  EXPECT_GT(levels.front().bay.width, levels.back().bay.width);
}

}  // namespace
}  // namespace rc::testing
