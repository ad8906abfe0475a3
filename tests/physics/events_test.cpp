// Trigger and contact events: who hears them, how often, in which order, and what happens when
// a handler destroys or deactivates an object in the middle of the dispatch.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

// A kinematic mover driven through a trigger along +X, one metre per step.
struct TriggerScene : PhysicsFixture {
  EventLog ev;
  GameObject& zone = engine.create("Zone");
  GameObject& mover = engine.create("Mover");
  TriggerScene() {
    zone.local_position = {0.0f, 0.0f, 0.0f};
    zone.add<BoxCollider>(glm::vec3(2.0f)).is_trigger = true;
    zone.add<Listener>(ev, "zone", true);
    mover.local_position = {-5.0f, 0.0f, 0.0f};
    mover.add<SphereCollider>(0.25f);
    mover.add<Rigidbody>(RigidbodyDef{.mass = 1.0f, .kinematic = true});
    mover.add<Listener>(ev, "mover", true);
  }
  void move_steps(int n) {
    const LifeWatch alive = mover.life();
    for (int i = 0; i < n; ++i) {
      if (!alive.expired()) mover.translate({1.0f, 0.0f, 0.0f});
      steps(1);
    }
  }
};

TEST(Triggers, EnterStayEveryStepExitOnceReachBothObjects) {
  TriggerScene s;
  s.move_steps(12);
  EXPECT_EQ(s.ev.count("zone trigger_enter Mover"), 1);
  EXPECT_EQ(s.ev.count("mover trigger_enter Zone"), 1);
  EXPECT_EQ(s.ev.count("zone trigger_exit Mover"), 1);
  EXPECT_EQ(s.ev.count("mover trigger_exit Zone"), 1);
  // Inside for x in [-1.25, 1.25]: positions -1, 0, 1 are inside (the last step's pose lags by one).
  const int stays = s.ev.count("zone trigger_stay Mover");
  EXPECT_GE(stays, 1);
  EXPECT_EQ(stays, s.ev.count("mover trigger_stay Zone"));
  // Enter comes before every stay, exit after.
  auto first = [&](const std::string& l) { return std::find(s.ev.lines.begin(), s.ev.lines.end(), l) - s.ev.lines.begin(); };
  EXPECT_LT(first("zone trigger_enter Mover"), first("zone trigger_stay Mover"));
  EXPECT_LT(first("zone trigger_stay Mover"), first("zone trigger_exit Mover"));
  // A trigger never pushes: the mover went straight through.
  EXPECT_FLOAT_EQ(s.mover.position().y, 0.0f);
}

TEST(Triggers, StayIsSentEveryPhysicsStepNotEveryFrame) {
  TriggerScene s;
  s.mover.local_position = {0.0f, 0.0f, 0.0f};  // parked inside
  s.steps(1);
  s.ev.lines.clear();
  s.frames(60);  // one second: 50 physics steps
  EXPECT_EQ(s.ev.count("zone trigger_stay Mover"), 50);
  EXPECT_EQ(s.ev.count("zone trigger_enter Mover"), 0);
}

// Notes its own hooks, in order.
class StartProbe : public Script<StartProbe> {
 public:
  std::vector<std::string>* out = nullptr;
  static TypeInfo reflect() { return TypeBuilder<StartProbe>("StartProbe").build(); }
  void on_start() override { out->push_back("start"); }
  void fixed_update() override { out->push_back("fixed"); }
  void update() override { out->push_back("update"); }
};

// Adds a probe to its object when something enters its trigger.
class ProbeOnEnter : public Script<ProbeOnEnter> {
 public:
  std::vector<std::string>* out = nullptr;
  static TypeInfo reflect() { return TypeBuilder<ProbeOnEnter>("ProbeOnEnter").build(); }
  void on_trigger_enter(GameObject&) override { object().add<StartProbe>().out = out; }
};

TEST(Triggers, AComponentMadeInAHandlerStartsBeforeTheFrameRunsItsOtherFixedSteps) {
  TriggerScene s;
  std::vector<std::string> hooks;
  s.zone.add<ProbeOnEnter>().out = &hooks;
  s.mover.local_position = {0.0f, 0.0f, 0.0f};  // inside: the first step of the frame enters
  s.engine.step_frame(3.0f * Time::fixed_delta);
  s.engine.step_frame(3.0f * Time::fixed_delta);
  EXPECT_EQ(hooks, (std::vector<std::string>{"start", "update", "fixed", "fixed", "fixed", "update"}));
}

TEST(Triggers, ColliderOnAChildReportsToTheChildAndToTheBodysObject) {
  PhysicsFixture f;
  EventLog ev;
  GameObject& zone = f.engine.create("Zone");
  zone.add<BoxCollider>(glm::vec3(4.0f)).is_trigger = true;
  GameObject& car = f.engine.create("Car");
  car.local_position = {0.0f, 0.0f, 0.0f};
  car.add<Rigidbody>(RigidbodyDef{.mass = 1.0f, .kinematic = true});
  car.add<Listener>(ev, "car");
  GameObject& bumper = f.engine.create("Bumper", &car);
  bumper.local_position = {0.0f, 0.0f, 1.0f};
  bumper.add<BoxCollider>(glm::vec3(1.0f));
  bumper.add<Listener>(ev, "bumper");
  zone.add<Listener>(ev, "zone");
  f.steps(2);
  EXPECT_EQ(ev.count("car trigger_enter Zone"), 1);
  EXPECT_EQ(ev.count("bumper trigger_enter Zone"), 1);
  // The zone sees the collider's own object.
  EXPECT_EQ(ev.count("zone trigger_enter Bumper"), 1);
}

TEST(Triggers, StaticSceneryAndAStaticTriggerNeverMeet) {
  PhysicsFixture f;
  EventLog ev;
  GameObject& zone = f.engine.create("Zone");
  zone.add<BoxCollider>(glm::vec3(4.0f)).is_trigger = true;
  zone.add<Listener>(ev, "zone");
  GameObject& wall = f.engine.create("Wall");
  wall.add<BoxCollider>(glm::vec3(1.0f));
  f.steps(5);
  EXPECT_TRUE(ev.lines.empty());
}

TEST(Triggers, EventsGoOutInRegistrationOrderOfTheColliders) {
  PhysicsFixture f;
  EventLog ev;
  // Created in this order; the dispatch must not depend on where they sit in memory.
  std::vector<GameObject*> zones;
  for (int i = 0; i < 6; ++i) {
    std::string name = "Z";  // appended: "Z" + to_string trips a false -Wrestrict at -O3
    name += std::to_string(i);
    GameObject& z = f.engine.create(name);
    z.local_position = {static_cast<float>((i * 7) % 6) * 0.1f, 0.0f, 0.0f};
    z.add<BoxCollider>(glm::vec3(3.0f)).is_trigger = true;
    zones.push_back(&z);
  }
  GameObject& mover = f.box("Mover", {0.0f, 0.0f, 0.0f});
  mover.get<Rigidbody>()->set_kinematic(true);
  mover.add<Listener>(ev, "m");
  f.steps(1);
  ASSERT_EQ(ev.lines.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ev.lines[static_cast<std::size_t>(i)], "m trigger_enter Z" + std::to_string(i));
}

// What a handler does to the world while events are still queued.
struct HandlerCase {
  const char* name;
  std::function<void(PhysicsFixture&, GameObject& self, GameObject& other)> act;
  int exits;  // a deactivated star still exists, so the player hears it leave; a destroyed one is gone
};

class HandlerChangesWorld : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerChangesWorld, LaterEventsSkipTheGoneAndNothingRepeats) {
  PhysicsFixture f;
  EventLog ev;
  // Two stars in reach of the player in the same step; the first handler acts on the star.
  GameObject& player = f.engine.create("Player");
  player.add<SphereCollider>(1.0f);
  player.add<Rigidbody>(RigidbodyDef{.mass = 1.0f, .kinematic = true});
  Listener& l = player.add<Listener>(ev, "player");
  GameObject& a = f.engine.create("StarA");
  a.local_position = {0.5f, 0.0f, 0.0f};
  a.add<SphereCollider>(0.5f).is_trigger = true;
  a.add<Listener>(ev, "a");
  GameObject& b = f.engine.create("StarB");
  b.local_position = {-0.5f, 0.0f, 0.0f};
  b.add<SphereCollider>(0.5f).is_trigger = true;
  b.add<Listener>(ev, "b");
  const HandlerCase c = GetParam();
  l.react = [&](Listener& self, GameObject& other, const std::string& what) {
    if (what == "trigger_enter") c.act(f, self.object(), other);
  };
  f.steps(3);
  // Each pickup happens once, and the one acted on hears nothing after it.
  EXPECT_EQ(ev.count("player trigger_enter StarA"), 1);
  EXPECT_EQ(ev.count("player trigger_enter StarB"), 1);
  EXPECT_EQ(ev.count("a trigger_enter Player"), 0);  // the star went before its own turn
  EXPECT_EQ(ev.count("b trigger_enter Player"), 0);
  f.steps(3);
  EXPECT_EQ(ev.count("player trigger_enter StarA"), 1);
  EXPECT_EQ(ev.count("player trigger_enter StarB"), 1);
  EXPECT_EQ(ev.count("player trigger_exit StarA"), c.exits);
  EXPECT_EQ(ev.count("player trigger_exit StarB"), c.exits);
}

INSTANTIATE_TEST_SUITE_P(Physics, HandlerChangesWorld,
                         ::testing::Values(HandlerCase{"destroy_now", [](PhysicsFixture& f, GameObject&, GameObject& o) { f.engine.destroy_now(o); }, 0},
                                           HandlerCase{"deactivate", [](PhysicsFixture&, GameObject&, GameObject& o) { o.set_active(false); }, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Triggers, DestroyingTheListenerInsideItsOwnHandlerStopsItsEvents) {
  TriggerScene s;
  s.mover.get<Listener>()->react = [&](Listener& self, GameObject&, const std::string& what) {
    if (what == "trigger_enter") s.engine.destroy_now(self.object());
  };
  s.move_steps(8);
  EXPECT_EQ(s.ev.count("mover trigger_enter Zone"), 1);
  EXPECT_EQ(s.ev.count("mover trigger_stay Zone"), 0);
  // The zone's collider registered first, so it heard the enter before the mover went.
  EXPECT_EQ(s.ev.count("zone trigger_enter Mover"), 1);
  EXPECT_EQ(s.ev.count("zone trigger_stay Mover"), 0);
  EXPECT_EQ(s.ev.count("zone trigger_exit Mover"), 0);
}

TEST(Triggers, DeactivatedObjectLeavesAndTheOtherSideHearsExit) {
  TriggerScene s;
  s.mover.local_position = {0.0f, 0.0f, 0.0f};
  s.steps(2);
  ASSERT_EQ(s.ev.count("zone trigger_enter Mover"), 1);
  s.mover.set_active(false);
  s.steps(2);
  EXPECT_EQ(s.ev.count("zone trigger_exit Mover"), 1);
  EXPECT_EQ(s.ev.count("mover trigger_exit Zone"), 0);  // inactive: its scripts are asleep
  s.ev.lines.clear();
  s.mover.set_active(true);
  s.steps(2);
  EXPECT_EQ(s.ev.count("zone trigger_enter Mover"), 1);
}

TEST(Collisions, ResultingRestGivesOneEnterManyStaysNoExit) {
  PhysicsFixture f;
  EventLog ev;
  GameObject& g = f.ground();
  g.add<Listener>(ev, "ground", true);
  GameObject& b = f.box("Crate", {0.0f, 2.0f, 0.0f});
  b.add<Listener>(ev, "crate", true);
  f.steps(150);
  EXPECT_NEAR(b.position().y, 0.5f, 0.03f);
  EXPECT_EQ(ev.count("crate collision_enter Ground"), 1);
  EXPECT_EQ(ev.count("ground collision_enter Crate"), 1);
  EXPECT_EQ(ev.count("crate collision_exit Ground"), 0);
  EXPECT_GT(ev.count("crate collision_stay Ground"), 50);
}

TEST(Collisions, ReportOtherObjectPointAndNormalTowardTheListener) {
  PhysicsFixture f;
  f.ground();
  GameObject& b = f.box("Crate", {0.0f, 3.0f, 0.0f});
  struct Probe : Script<Probe> {
    static TypeInfo reflect() { return TypeBuilder<Probe>("Probe"); }
    int hits = 0;
    std::string other;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    float closing = 0.0f;
    void on_collision_enter(const Collision& c) override {
      ++hits;
      other = c.other.name;
      normal = c.normal;
      point = c.point;
      closing = c.relative_velocity.y;
    }
  };
  Probe& p = b.add<Probe>();
  f.steps(100);
  ASSERT_EQ(p.hits, 1);
  EXPECT_EQ(p.other, "Ground");
  EXPECT_GT(p.normal.y, 0.9f);  // from the ground up into the crate
  EXPECT_NEAR(p.point.y, 0.0f, 0.15f);  // a fast crate sinks in a little in its first step
  EXPECT_GT(p.closing, 3.0f);  // the ground comes up at the falling crate
}

TEST(Collisions, KinematicAgainstStaticReportsNothing) {
  PhysicsFixture f;
  EventLog ev;
  f.ground().add<Listener>(ev, "ground");
  GameObject& k = f.box("Frozen", {0.0f, 0.4f, 0.0f});
  k.get<Rigidbody>()->set_kinematic(true);
  k.add<Listener>(ev, "frozen");
  f.steps(10);
  EXPECT_TRUE(ev.lines.empty());
}

TEST(Collisions, HandlerDestroyingTheOtherBodyIsSafe) {
  PhysicsFixture f;
  EventLog ev;
  GameObject& g = f.ground();
  g.add<Listener>(ev, "ground").react = [&](Listener&, GameObject& other, const std::string& what) {
    if (what == "collision_enter") f.engine.destroy_now(other);
  };
  GameObject& b = f.box("Crate", {0.0f, 1.0f, 0.0f});
  b.add<Listener>(ev, "crate");
  f.steps(60);
  EXPECT_EQ(ev.count("ground collision_enter Crate"), 1);
  EXPECT_EQ(ev.count("crate collision_enter Ground"), 0);  // the ground's collider registered first
  EXPECT_EQ(f.world.stats().bodies, 0);
}

TEST(Collisions, LayersThatDoNotTouchPassThrough) {
  PhysicsFixture f;
  GameObject& g = f.ground();
  g.layer = 10;
  GameObject& b = f.box("Ghost", {0.0f, 2.0f, 0.0f});
  b.layer = 9;
  f.world.set_layers_collide(9, 10, false);
  EXPECT_FALSE(f.world.layers_collide(10, 9));
  f.steps(60);
  EXPECT_LT(b.position().y, -1.0f);
  // Switching the pair back on at run time is picked up without re-adding anything.
  GameObject& c = f.box("Solid", {5.0f, 2.0f, 0.0f});
  c.layer = 9;
  f.world.set_layers_collide(9, 10, true);
  f.steps(80);
  EXPECT_NEAR(c.position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace rc::testing
