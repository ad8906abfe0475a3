/*
 * Exercises scene loading, object lookup and transforms on an engine made fresh for each test.
 * Scenes are registered as builder callbacks, and a load asked for through scenes() takes effect
 * as frames are run, so the tests look at the engine before and after f.frames(1). load_scene_now
 * is the exception and switches at once.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace rc::testing {
namespace {

TEST(Scenes, LoadReplacesTheSceneButKeepsSurvivors) {
  EngineFixture f;
  int built_b = 0;
  f.engine.scenes().add("A", [](Engine& e) {
    e.create("OnlyInA").tag = "Car";
    GameObject& keeper = e.create("Keeper");
    // Scene A builds Keeper itself, yet the mark lets it outlive the switch to B.
    e.mark_survives(keeper);
  });
  f.engine.scenes().add("B", [&](Engine& e) {
    ++built_b;
    e.create("OnlyInB");
  });
  f.engine.load_scene_now("A");
  EXPECT_EQ(f.engine.scenes().active_name(), "A");
  EXPECT_EQ(f.engine.scenes().active_index(), 0);
  f.engine.scenes().load("B");
  EXPECT_NE(f.engine.find("OnlyInA"), nullptr) << "the load happens at the end of the frame";
  f.frames(1);
  EXPECT_EQ(f.engine.find("OnlyInA"), nullptr);
  EXPECT_NE(f.engine.find("OnlyInB"), nullptr);
  EXPECT_NE(f.engine.find("Keeper"), nullptr);
  EXPECT_EQ(f.engine.find_with_tag("Car"), nullptr);
  // Loading also goes by index, in the order of add: A is 0, B is 1. B is already active, so this
  // reload runs its builder a second time.
  f.engine.scenes().load(1);
  f.frames(1);
  EXPECT_EQ(built_b, 2) << "a scene reloads itself";
  EXPECT_EQ(f.engine.find_all_with_tag("Car").size(), 0u);

  f.engine.scenes().load("Nope");
  f.frames(1);
  EXPECT_TRUE(f.logged("load of unknown scene 'Nope'"));
  EXPECT_EQ(f.engine.scenes().active_name(), "B");
}

TEST(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  EngineFixture f;
  f.engine.scenes().add("A", [](Engine& e) { e.create("InA"); });
  f.engine.scenes().add("B", [](Engine& e) { e.create("InB"); });
  f.engine.load_scene_now("A");
  auto load = f.engine.scenes().load_async("B");
  // Set before the first frame runs, so the load can't switch scenes on its own during the loop
  // below.
  load->allow_activation = false;
  float last = 0.0f;
  for (int i = 0; i < 120; ++i) {
    f.frames(1);
    EXPECT_GE(load->progress, last);
    last = load->progress;
  }
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->done);
  EXPECT_EQ(f.engine.scenes().active_name(), "A");
  load->allow_activation = true;
  f.frames(1);
  EXPECT_TRUE(load->done);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(f.engine.scenes().active_name(), "B");
  EXPECT_NE(f.engine.find("InB"), nullptr);
}

TEST(Scenes, LookupsFollowHierarchyOrderAndSkipInactiveObjects) {
  EngineFixture f;
  GameObject& a = f.engine.create("A");
  GameObject& a1 = f.engine.create("Twin", &a);
  GameObject& b = f.engine.create("B");
  GameObject& b1 = f.engine.create("Twin", &b);
  a1.tag = b1.tag = "Player";
  EXPECT_EQ(f.engine.find("Twin"), &a1);
  EXPECT_EQ(f.engine.find("B/Twin"), &b1);
  EXPECT_EQ(f.engine.find_with_tag("Player"), &a1);
  // a1 keeps its own active flag, but an inactive parent is enough to hide it, so the plain
  // lookups move on to b1. Passing true brings inactive objects back in.
  a.set_active(false);
  EXPECT_EQ(f.engine.find_with_tag("Player"), &b1);
  EXPECT_EQ(f.engine.find("Twin"), &b1);
  EXPECT_EQ(f.engine.find("A/Twin"), nullptr);
  EXPECT_EQ(f.engine.find("A/Twin", true), &a1);
}

TEST(Transforms, ChildrenFollowTheirParentAndKeepWorldPoseOnReparent) {
  EngineFixture f;
  GameObject& p = f.engine.create("P");
  GameObject& c = f.engine.create("C", &p);
  p.local_position = {10, 0, 0};
  p.set_euler({0, 90, 0});
  c.local_position = {0, 0, 1};
  // A yaw of 90 degrees turns the child's local +z into world +x, so it sits at 10 + 1 = 11 on x
  // and 0 on z.
  EXPECT_NEAR(c.position().x, 11.0f, 1e-5);
  EXPECT_NEAR(c.position().z, 0.0f, 1e-5);
  EXPECT_NEAR(p.forward().x, 1.0f, 1e-5);
  const glm::vec3 before = c.position();
  c.set_parent(nullptr);
  EXPECT_NEAR(glm::distance(before, c.position()), 0.0f, 1e-5);
  c.look_at({11, 0, 10});
  EXPECT_NEAR(c.forward().z, 1.0f, 1e-5);
  p.set_parent(&c);
  c.set_parent(&p);  // a cycle is refused
  EXPECT_EQ(c.parent(), nullptr);
}

}  // namespace
}  // namespace rc::testing
