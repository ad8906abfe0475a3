/*
 * Pins down when script hooks run and what happens to references as objects are disabled,
 * destroyed, cloned or made by a scene. The first tests step a fixture frame by frame and compare
 * the hooks a Recorder noted with an exact list. The parameterized part at the end has a Spawner
 * make a Probe at a chosen moment of a frame, and checks that the Probe's start comes before its
 * other hooks and in the expected frame. Event lists are declared before the fixture because hooks
 * may still write to them while the engine is torn down.
 */
#include <algorithm>
#include <memory>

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
  // Start and the first update both fall within this one frame.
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
  // One update from the first frame and one after reactivation; the three inactive frames add
  // none.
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
    // Early enough to catch create and enable, because a scene under construction holds them back;
    // on a live object they would already have run inside add.
    r.events = &ev;
    r.id = "child";
    EXPECT_TRUE(ev.empty()) << "hooks wait until the scene is built";
    GameObject& hidden = e.create("Hidden", &parent);
    // Switched off before the component is added, so loading the scene reports neither create nor
    // enable for it.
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
  // The child's own flag was not touched; it is inactive only through its parent. The lookup
  // passes true because its target is inactive at this point.
  EXPECT_FALSE(f.engine.find("Parent/Child", true)->active_in_hierarchy());
  EXPECT_EQ(ev.back(), "child:disable");
  parent->set_active(true);
  // The parent is active again, so the object's own flag is the last thing holding it back, and
  // this is its first enable.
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
  // At 1/60 s per frame, 0.5 s is 30 frames: after 20 frames (0.33 s) the object must still exist,
  // after 35 (0.58 s) it must be gone.
  f.engine.destroy(a, 0.5f);
  f.frames(20);
  EXPECT_TRUE(ref.valid()) << "a delayed destroy waits";
  f.frames(15);
  // This reference points at a component on the child, so destroying the parent must take the
  // whole subtree along.
  EXPECT_FALSE(ref.valid());
  EXPECT_THROW(ref.get(), MissingReference);
  EXPECT_THROW((void)obj->name, MissingReference);
  EXPECT_EQ(f.engine.find("A", true), nullptr);
  // A reference that was never set throws the same type as one whose object has died.
  Ref<Recorder> never;
  EXPECT_THROW(never.get(), MissingReference);
}

TEST(Lifecycle, FailuresInHooksAreLoggedWithScriptAndHookAndTheFrameGoesOn) {
  struct Thrower : Script<Thrower> {
    static TypeInfo reflect() { return TypeBuilder<Thrower>("Thrower"); }
    Ref<GameObject> missing;
    // The reference stays unset, so the arrow itself throws before set_active can run.
    void update() override { missing->set_active(false); }
  };
  EngineFixture f;
  f.engine.create("Bad").add<Thrower>();
  Recorder& r = f.engine.create("Good").add<Recorder>();
  // Two frames show both that the failure does not stop the other script within a frame and that
  // it does not stop the next frame.
  f.frames(2);
  EXPECT_EQ(r.updates, 2);
  EXPECT_TRUE(f.logged("Thrower.update on 'Bad': reference was never set"));
}

TEST(Lifecycle, GuardedOperationSkipsTheRestAfterAFailure) {
  EngineFixture f;
  Ref<GameObject> unset;
  std::vector<int> list{1, 2};
  int reached = 0;
  // guarded turns the exception into a false result; the value 1 left in reached shows that the
  // lines before the failure keep their effect.
  EXPECT_FALSE(guarded([&] {
    reached = 1;
    unset->set_active(true);
    reached = 2;
  }));
  EXPECT_EQ(reached, 1);
  // The index is one past the end, so at throws before the assignment. Index 1 then succeeds and
  // stores list[1], which is 2.
  EXPECT_FALSE(guarded([&] { reached = at(list, 2); }));
  EXPECT_TRUE(guarded([&] { reached = at(list, 1); }));
  EXPECT_EQ(reached, 2);
}

TEST(Lifecycle, InstantiatePointsReferencesIntoTheCopy) {
  struct Holder : Script<Holder> {
    Ref<GameObject> target;
    static TypeInfo reflect() { return TypeBuilder<Holder>("Holder").field("target", &Holder::target); }
    // Without this the copy would still point at the template's own part; the clone map lets the
    // reference be moved to the matching object in the copy.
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
  // The original part and its clone, which shows that the tag is copied too.
  EXPECT_EQ(f.engine.find_all_with_tag("Car").size(), 2u);
}

TEST(Lifecycle, FocusChangesReachLiveScripts) {
  Events ev;  // outlives the engine, whose teardown still reports
  EngineFixture f;
  Recorder& r = f.engine.create("A").add<Recorder>();
  r.events = &ev;
  f.engine.set_focus(false);
  // Repeats the current state, so no second pause may be reported.
  f.engine.set_focus(false);
  f.engine.set_focus(true);
  EXPECT_EQ(ev, (Events{"r:pause", "r:resume"}));
}

// ---- on_start comes first, whenever a component is made ----

enum class Moment { between_frames, another_start, fixed_update, contact, update, delayed_call, routine, late_update };

// Notes its hooks with the frame they ran in.
class Probe : public Script<Probe> {
 public:
  // Must be set before the first hook, since note() uses it unchecked. Spawn() sets it just after
  // add returns, which is early enough because start is not run inside add.
  Events* events = nullptr;
  static TypeInfo reflect() { return TypeBuilder<Probe>("Probe").build(); }
  void note(const char* hook) { events->push_back(std::string(hook) + "@" + std::to_string(engine().time().frame())); }
  void on_start() override { note("start"); }
  void fixed_update() override { note("fixed"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
};

// Makes one Probe at its moment, on the first chance from frame `at` on.
class Spawner : public Script<Spawner> {
 public:
  Moment moment = Moment::update;
  std::int64_t at = 2;
  Events* events = nullptr;
  // Negative means nothing has been made yet. due() tests this, so a hook that runs every frame
  // still makes just one probe.
  std::int64_t made_in = -1;
  static TypeInfo reflect() { return TypeBuilder<Spawner>("Spawner").op("Spawn", &Spawner::Spawn).build(); }
  bool due(Moment m) const { return moment == m && made_in < 0 && engine().time().frame() >= at; }
  void Spawn() {
    made_in = engine().time().frame();
    engine().create("Probe").add<Probe>().events = events;
  }
  void on_start() override {
    if (moment == Moment::another_start) Spawn();
    // 0.02 s is more than one frame of 0.0167 s and less than two, so the call comes due well
    // within the frames the test runs.
    if (moment == Moment::delayed_call) invoke("Spawn", 0.02f);
    if (moment == Moment::routine) start_routine(spawn_later());
  }
  Routine spawn_later() {
    // The body runs before the test, so the routine always gives up control at least once and
    // never spawns from within on_start.
    do co_await next_frame();
    while (engine().time().frame() < at);
    Spawn();
  }
  void fixed_update() override {
    if (due(Moment::fixed_update)) Spawn();
  }
  void update() override {
    if (due(Moment::update)) Spawn();
  }
  void late_update() override {
    if (due(Moment::late_update)) Spawn();
  }
};

// Stands in for the physics world, whose contact and trigger events fire inside a fixed step.
class ContactSource : public EngineSystem {
 public:
  Ref<Spawner> spawner;
  void fixed_step(float) override {
    // The test steps one frame before it sets the spawner, so the reference can be empty here.
    if (Spawner* s = spawner.get_if(); s && s->due(Moment::contact)) s->Spawn();
  }
};

struct CreationCase {
  const char* name;
  Moment moment;
  int start_frames_later;  // the frame of on_start, counted from the frame it was made in
};
void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class CreationMoment : public ::testing::TestWithParam<CreationCase> {};

TEST_P(CreationMoment, OnStartRunsBeforeAnyUpdateOfItsOwn) {
  const CreationCase c = GetParam();
  Events ev;
  EngineFixture f;
  ContactSource& contacts = f.engine.add_system(std::make_unique<ContactSource>());
  f.frames(1);
  Spawner& s = f.engine.create("Spawner").add<Spawner>();
  // Set before the next frame, because on_start reads the moment to decide whether to spawn, delay
  // or start the routine.
  s.moment = c.moment;
  s.events = &ev;
  contacts.spawner = s;
  if (c.moment == Moment::between_frames) s.Spawn();
  f.frames(5);
  ASSERT_GE(s.made_in, 0) << "no probe was made";
  ASSERT_FALSE(ev.empty());
  // For example, a probe made by update in frame 2 must begin with start@3, while one made by
  // fixed_update in frame 2 must begin with start@2.
  EXPECT_EQ(ev.front(), "start@" + std::to_string(s.made_in + c.start_frames_later)) << ::testing::PrintToString(ev);
  EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](const std::string& e) { return e.rfind("start@", 0) == 0; }), 1);
  // Requires every other hook to have run as well; otherwise a probe that only ever started would
  // pass the order check.
  for (const char* hook : {"fixed@", "update@", "late@"})
    EXPECT_TRUE(std::any_of(ev.begin(), ev.end(), [&](const std::string& e) { return e.rfind(hook, 0) == 0; }))
        << hook << " never ran: " << ::testing::PrintToString(ev);
}

// The offset is 0 for moments up to and including the fixed step, and 1 from update onward, where
// the probe waits for the next frame. Between frames it is also 1, because made_in then holds the
// number of the frame already finished.
INSTANTIATE_TEST_SUITE_P(Lifecycle, CreationMoment,
                         ::testing::Values(CreationCase{"between_frames", Moment::between_frames, 1},
                                           CreationCase{"in_another_start", Moment::another_start, 0},
                                           CreationCase{"in_fixed_update", Moment::fixed_update, 0},
                                           CreationCase{"in_a_contact", Moment::contact, 0},
                                           CreationCase{"in_update", Moment::update, 1},
                                           CreationCase{"in_a_delayed_call", Moment::delayed_call, 1},
                                           CreationCase{"in_a_routine", Moment::routine, 1},
                                           CreationCase{"in_late_update", Moment::late_update, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace rc::testing
