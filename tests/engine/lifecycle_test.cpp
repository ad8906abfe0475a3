#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace rc::testing {
namespace {

using Events = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderAndOnlyOnceWhereTheyShould) {
  Events ev;  // outlives the engine, whose teardown still reports
  EngineFixture f;
  GameObject& o = f.engine.create("A");
  Recorder& r = o.add<Recorder>();
  r.events = &ev;  // set after add: the create/enable hooks already ran, as for a live object
  ev.clear();
  f.frames(1);
  EXPECT_EQ(ev, (Events{"r:start"}));
  EXPECT_EQ(r.updates, 1);

  o.set_active(false);
  f.frames(3);
  EXPECT_EQ(r.updates, 1) << "an inactive object gets no update";
  o.set_active(true);
  f.frames(1);
  EXPECT_EQ(ev, (Events{"r:start", "r:disable", "r:enable"})) << "no second create or start";

  f.engine.destroy(o);
  EXPECT_EQ(r.updates, 2);
  f.frames(1);
  EXPECT_EQ(ev.back(), "r:destroy");
}

TEST(Lifecycle, SceneObjectsWaitForActivationAndParentsGateChildren) {
  Events ev;  // outlives the engine, whose teardown still reports
  EngineFixture f;
  f.engine.scenes().add("S", [&](Engine& e) {
    GameObject& parent = e.create("Parent");
    GameObject& child = e.create("Child", &parent);
    Recorder& r = child.add<Recorder>();
    r.events = &ev;
    r.id = "child";
    EXPECT_TRUE(ev.empty()) << "hooks wait until the scene is built";
    GameObject& hidden = e.create("Hidden", &parent);
    hidden.set_active(false);
    Recorder& h = hidden.add<Recorder>();
    h.events = &ev;
    h.id = "hidden";
  });
  f.engine.load_scene_now("S");
  EXPECT_EQ(ev, (Events{"child:create", "child:enable"}));
  GameObject* parent = f.engine.find("Parent");
  ASSERT_NE(parent, nullptr);
  parent->set_active(false);
  EXPECT_FALSE(f.engine.find("Parent/Child", true)->active_in_hierarchy());
  EXPECT_EQ(ev.back(), "child:disable");
  parent->set_active(true);
  f.engine.find("Parent/Hidden", true)->set_active(true);
  EXPECT_EQ(ev.back(), "hidden:enable");
}

TEST(Lifecycle, DestroyedObjectsInvalidateReferencesAndLeaveTheHierarchy) {
  EngineFixture f;
  GameObject& a = f.engine.create("A");
  GameObject& child = f.engine.create("Child", &a);
  Recorder& r = child.add<Recorder>();
  Ref<Recorder> ref(r);
  Ref<GameObject> obj(a);
  EXPECT_TRUE(ref.valid());
  f.engine.destroy(a, 0.5f);
  f.frames(20);
  EXPECT_TRUE(ref.valid()) << "a delayed destroy waits";
  f.frames(15);
  EXPECT_FALSE(ref.valid());
  EXPECT_THROW(ref.get(), MissingReference);
  EXPECT_THROW((void)obj->name, MissingReference);
  EXPECT_EQ(f.engine.find("A", true), nullptr);
  Ref<Recorder> never;
  EXPECT_THROW(never.get(), MissingReference);
}

TEST(Lifecycle, FailuresInHooksAreLoggedWithScriptAndHookAndTheFrameGoesOn) {
  struct Thrower : Script<Thrower> {
    static TypeInfo reflect() { return TypeBuilder<Thrower>("Thrower"); }
    Ref<GameObject> missing;
    void update() override { missing->set_active(false); }
  };
  EngineFixture f;
  f.engine.create("Bad").add<Thrower>();
  Recorder& r = f.engine.create("Good").add<Recorder>();
  f.frames(2);
  EXPECT_EQ(r.updates, 2);
  EXPECT_TRUE(f.logged("Thrower.update on 'Bad': reference was never set"));
}

TEST(Lifecycle, GuardedOperationSkipsTheRestAfterAFailure) {
  EngineFixture f;
  Ref<GameObject> unset;
  std::vector<int> list{1, 2};
  int reached = 0;
  EXPECT_FALSE(guarded([&] {
    reached = 1;
    unset->set_active(true);
    reached = 2;
  }));
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(guarded([&] { reached = at(list, 2); }));
  EXPECT_TRUE(guarded([&] { reached = at(list, 1); }));
  EXPECT_EQ(reached, 2);
}

TEST(Lifecycle, InstantiatePointsReferencesIntoTheCopy) {
  struct Holder : Script<Holder> {
    Ref<GameObject> target;
    static TypeInfo reflect() { return TypeBuilder<Holder>("Holder").field("target", &Holder::target); }
    void remap_refs(const CloneMap& m) override { target.remap(m); }
  };
  EngineFixture f;
  GameObject& templ = f.engine.create("Template");
  GameObject& part = f.engine.create("Part", &templ);
  part.tag = "Car";
  templ.add<Holder>().target = Ref<GameObject>(part);
  GameObject& copy = f.engine.instantiate(templ);
  Holder* h = copy.get<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->target.get_if(), copy.child("Part"));
  EXPECT_NE(h->target.get_if(), &part);
  EXPECT_EQ(f.engine.find_all_with_tag("Car").size(), 2u);
}

TEST(Lifecycle, FocusChangesReachLiveScripts) {
  Events ev;  // outlives the engine, whose teardown still reports
  EngineFixture f;
  Recorder& r = f.engine.create("A").add<Recorder>();
  r.events = &ev;
  f.engine.set_focus(false);
  f.engine.set_focus(false);
  f.engine.set_focus(true);
  EXPECT_EQ(ev, (Events{"r:pause", "r:resume"}));
}

}  // namespace
}  // namespace rc::testing
