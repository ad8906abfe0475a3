// The car path planner on small hand-made lots: it keeps its clearance, reverses when there is
// no room to turn, meets a square-on goal along its axis, and says so when there is no way.
#include <cmath>

#include <gtest/gtest.h>

#include "packages/vehicle/path_planner.hpp"

namespace rc {
namespace {

Outline box(float x0, float z0, float x1, float z1) {
  return convex_outline({{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}});
}

CarShape car() {
  CarShape c;
  c.length = 4.5f;
  c.width = 1.9f;
  c.wheelbase = 2.75f;
  c.max_steer_deg = 31.0f;
  return c;
}

// Every pose of the path keeps `margin` clear of every obstacle.
::testing::AssertionResult clear_all_the_way(const PathPlanner& p, const PlanResult& r, float margin) {
  for (const PlanPose& pose : r.poses)
    if (!p.free(car(), pose.position, pose.heading, margin - 0.01f))
      return ::testing::AssertionFailure() << "pose at (" << pose.position.x << ", " << pose.position.y << ") is too close";
  return ::testing::AssertionSuccess();
}

TEST(Outlines, HullAndOverlap) {
  const Outline sq = convex_outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {2, 0}});
  EXPECT_EQ(sq.points.size(), 4u);  // the inner and repeated points are dropped
  EXPECT_TRUE(convex_outline({{0, 0}, {1, 1}, {2, 2}}).empty());  // a line has no area
  EXPECT_TRUE(outlines_overlap(sq, box(1.5f, 1.5f, 3, 3)));
  EXPECT_FALSE(outlines_overlap(sq, box(2.1f, 0, 3, 2)));
  // Bounds overlap but a diagonal edge separates them.
  const Outline tri = convex_outline({{0, 0}, {2, 0}, {0, 2}});
  EXPECT_FALSE(outlines_overlap(tri, box(1.3f, 1.3f, 2, 2)));
  EXPECT_TRUE(outlines_overlap(tri, box(0.8f, 0.8f, 2, 2)));
}

TEST(Outlines, TheCarRectangleFollowsItsHeading) {
  const Outline north = car_outline(car(), {0, 0}, 0.0f);
  EXPECT_NEAR(north.max.y, 2.25f, 1e-4f);
  EXPECT_NEAR(north.max.x, 0.95f, 1e-4f);
  const Outline east = car_outline(car(), {0, 0}, 1.5707963f, 0.5f);
  EXPECT_NEAR(east.max.x, 2.75f, 1e-4f);
  EXPECT_NEAR(east.max.y, 1.45f, 1e-4f);
}

TEST(PathPlanner, DrivesRoundAWallKeepingItsMargin) {
  PathPlanner p;
  p.obstacles = {box(-8, -0.2f, 8, 0.2f), box(-20, -20, -19.6f, 20), box(19.6f, -20, 20, 20), box(-20, 19.6f, 20, 20),
                 box(-20, -20, 20, -19.6f)};
  p.goal = box(-1, 12, 1, 13);
  PlanOptions opt;
  const auto r = p.plan(car(), {{0, -12}, 0.0f, 1}, opt);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->touched);
  EXPECT_TRUE(clear_all_the_way(p, *r, opt.margin));
  EXPECT_TRUE(outlines_overlap(car_outline(car(), r->poses.back().position, r->poses.back().heading, 0.0f, opt.reach), p.goal));
}

TEST(PathPlanner, BacksDownALaneTooNarrowToTurnIn) {
  // A dead-end lane 5 m wide; the goal lies behind the car.
  PathPlanner p;
  p.obstacles = {box(-2.9f, -25, -2.5f, 8), box(2.5f, -25, 2.9f, 8), box(-2.9f, 8, 2.9f, 8.4f), box(-2.9f, -25.4f, 2.9f, -25)};
  p.goal = box(-1, -20, 1, -19.5f);
  PlanOptions opt;
  opt.align = true;
  opt.align_axis = {0, 1};
  opt.align_point = {0, -19.75f};
  const auto r = p.plan(car(), {{0, 0}, 0.0f, 1}, opt);
  ASSERT_TRUE(r.has_value());
  int reverse = 0;
  for (const PlanPose& pose : r->poses) reverse += pose.direction < 0 ? 1 : 0;
  EXPECT_GT(reverse, static_cast<int>(r->poses.size()) * 8 / 10);
  EXPECT_TRUE(clear_all_the_way(p, *r, opt.margin));
  // Square on: the car ends in line with the lane.
  EXPECT_NEAR(std::abs(std::cos(r->poses.back().heading)), 1.0f, 0.02f);
  EXPECT_NEAR(r->poses.back().position.x, 0.0f, 0.3f);
}

TEST(PathPlanner, ASquareOnGoalIsMetFromItsOpenSide) {
  // A bay between two parked cars, open to the south, the car coming from the west.
  PathPlanner p;
  p.obstacles = {box(-4.55f, 7.75f, -2.65f, 12.25f), box(2.65f, 7.75f, 4.55f, 12.25f), box(-12, 13, 12, 13.4f)};
  p.goal = box(-1.1f, 12.2f, 1.1f, 12.65f);
  PlanOptions opt;
  opt.align = true;
  opt.align_axis = {0, 1};
  opt.align_point = {0, 12.4f};
  const auto r = p.plan(car(), {{-14, 2}, 1.5707963f, 1}, opt);
  ASSERT_TRUE(r.has_value());
  const PlanPose& last = r->poses.back();
  EXPECT_GT(std::cos(last.heading), 0.98f);  // nose in, facing the block
  EXPECT_NEAR(last.position.x, 0.0f, 0.31f);
  EXPECT_TRUE(clear_all_the_way(p, *r, opt.margin));
}

TEST(PathPlanner, SaysWhenThereIsNoWay) {
  PathPlanner p;
  // The goal is inside a closed yard.
  p.obstacles = {box(-5, 5, 5, 5.4f), box(-5, 14.6f, 5, 15), box(-5.4f, 5, -5, 15), box(5, 5, 5.4f, 15)};
  p.goal = box(-1, 9, 1, 10);
  PlanOptions opt;
  opt.max_expansions = 20000;
  EXPECT_FALSE(p.plan(car(), {{0, -10}, 0.0f, 1}, opt).has_value());
  // A start that overlaps an obstacle has no way either.
  p.obstacles.push_back(box(-1, -11, 1, -9));
  EXPECT_FALSE(p.plan(car(), {{0, -10}, 0.0f, 1}, opt).has_value());
}

}  // namespace
}  // namespace rc
