// The firefighting stop, the chase, the countdown and water: how each ends a level, and that a
// level ends once.
#include "engine/particles.hpp"
#include "game/missions/CountdownScript.hpp"
#include "game/missions/EnemyCatch.hpp"
#include "game/missions/FireFighter.hpp"
#include "game/missions/Level9.hpp"
#include "game/missions/WaterFail.hpp"
#include "game/missions/level12.hpp"
#include "game/world/world_shared.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

// Mission components are wired by hand into a started level and pushed through their trigger,
// collision and frame handlers; the tests then read the panels, the car's body, the saved cash and
// the session state. Hazards starts level 2 in SetUp, and Fire, Chase and Countdown call that
// SetUp first because the manager and the player come from the started level. Each of them then
// builds its own component and runs a frame so that it can start before the test acts on it. The
// endings meet in the two panels: once one panel is up, later hits, water or time must not bring
// up the other.
struct Hazards : ::testing::Test {
  MissionFixture f;
  void SetUp() override { f.drive(2); }
  GameManager& gm() { return f.gm(); }
  GameObject& make(const std::string& name, const std::string& tag = "Untagged") {
    GameObject& o = f.engine.create(name);
    o.tag = tag;
    return o;
  }
  bool frozen() { return f.player().need<Rigidbody>().is_kinematic(); }
  bool completed() { return gm().CompletePanel->active_self(); }
  bool failed() { return gm().FailPanel->active_self(); }
};

TEST(Level9, ShowsTheHoseControlsOfTheCarInUse) {
  struct Case {
    int car;
    int shown;  // which of firecontrol1..3
  };
  // The hose sets run opposite to the car indices: car 0 gets set 3, car 1 gets set 2 and car 2
  // gets set 1.
  for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.car);
    MissionFixture f;
    f.drive(2, c.car);
    GameObject& controls = f.engine.create("CarControls");
    Level9& stop = f.engine.create("Stop").add<Level9>();
    stop.gm = &f.gm();
    stop.carControls = &controls;
    GameObject* sets[3];
    for (int i = 0; i < 3; ++i) {
      sets[i] = &f.engine.create("Hose " + std::to_string(i + 1));
      // All sets begin hidden, so the one found active afterwards was switched on by the trigger.
      sets[i]->set_active(false);
    }
    stop.firecontrol1 = sets[0];
    stop.firecontrol2 = sets[1];
    stop.firecontrol3 = sets[2];
    stop.stratpoint = &f.engine.create("Stop point");
    stop.on_trigger_enter(f.player());
    EXPECT_FALSE(controls.active_self());
    // The loop index counts from 0 and the shown set from 1, hence i + 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sets[i]->active_self(), i + 1 == c.shown) << i + 1;
    EXPECT_FALSE(stop.stratpoint->active_self());
    EXPECT_FALSE(f.engine.session().get<ArrowDirectionShared>().Check);
  }
}

struct Fire : Hazards {
  ParticleSystem* flames[3] = {};
  ParticleSystem* jet = nullptr;
  GameObject* hose = nullptr;
  GameObject* water = nullptr;   // the jet's collider
  GameObject* smoke = nullptr;   // any other collider
  Level9* stop = nullptr;
  GameObject* car_controls = nullptr;
  void SetUp() override {
    Hazards::SetUp();
    car_controls = &make("CarControls");
    stop = &make("Stop").add<Level9>();
    stop->gm = &gm();
    stop->carControls = car_controls;
    stop->firecontrol1 = &make("Hose 1");
    stop->firecontrol2 = &make("Hose 2");
    stop->firecontrol3 = &make("Hose 3");
    stop->stratpoint = &make("Stop point");
    for (ParticleSystem*& p : flames) {
      p = &make("Flames").add<ParticleSystem>();
      // The burning volume takes one from this limit at each step of water, so 300 leaves room for
      // the five seconds the fire lasts.
      p->max_particles = 300;
      p->play();
    }
    hose = &make("Hose");
    jet = &hose->add<ParticleSystem>();
    jet->play();
    water = &make("Jet", "WaterPipe");
    smoke = &make("Smoke");
    // Hidden here as during a real stop, so that seeing the controls again proves that the ending
    // gave them back.
    car_controls->set_active(false);
  }
  // Builds the burning volume around the shared flames, jet and hose. The last frame lets the
  // component start, so session state that a test wants it to find must be set before this call.
  FireFighter& fire() {
    FireFighter& ff = make("Fire").add<FireFighter>();
    ff.p = flames[0];
    ff.p1 = flames[1];
    ff.p2 = flames[2];
    ff.water = jet;
    ff.gm = &gm();
    ff.pipe = hose;
    ff.lv = stop;
    f.frames(1);
    return ff;
  }
  // `seconds` of physics steps with these colliders inside the volume.
  template <class Target>
  void stay(Target& target, std::initializer_list<GameObject*> inside, double seconds) {
    // The cast cuts off fractions, so half a step is added to round to the nearest whole number; a
    // quotient just under 245 would otherwise lose a step.
    const int steps = static_cast<int>(seconds / Time::fixed_delta + 0.5);
    for (int i = 0; i < steps; ++i) {
      // The handler is called by hand, once per collider in each step. An empty list only lets
      // time pass.
      for (GameObject* o : inside) target.on_trigger_stay(*o);
      f.engine.step_frame(Time::fixed_delta);
    }
  }
  // Looks at whether the flames emit, not at their particle limit: a fire can be down to 0
  // particles and still count as burning until its time is up.
  bool fire_out() const { return !flames[0]->emitting && !flames[1]->emitting && !flames[2]->emitting; }
};

// Counted from the first water, the checks fall at 4.9 s (burning), 5.1 s (out), 6.9 s (not yet
// won) and 7.2 s (won), so each delay is pinned from both sides.
TEST_F(Fire, GoesOutFiveSecondsAfterTheFirstWaterAndTheLevelEndsTwoSecondsLater) {
  FireFighter& ff = fire();
  // This second of smoke must not start the five-second clock; if it did, the fire would be out
  // before the 4.9 s check.
  stay(ff, {smoke}, 1.0);
  EXPECT_EQ(flames[0]->max_particles, 300) << "only the hose's water shrinks the fire";
  stay(ff, {water}, 4.9);
  EXPECT_FALSE(fire_out());
  // 4.9 s is 245 steps of 0.02 s, and each step takes one particle, which leaves 55.
  EXPECT_EQ(flames[1]->max_particles, 300 - 245);
  stay(ff, {water}, 0.2);
  EXPECT_TRUE(fire_out());
  stay(ff, {water}, 1.8);
  EXPECT_FALSE(completed());
  stay(ff, {water}, 0.3);
  EXPECT_TRUE(completed());
  EXPECT_FALSE(hose->active_self());
  EXPECT_FALSE(jet->emitting);
  EXPECT_TRUE(car_controls->active_self());
  EXPECT_FALSE(stop->firecontrol1->active_self());
  EXPECT_FALSE(gm().hud_Canvas->active_self());
  // It counts as a completion: paid, unlocked and the countdown stopped, once.
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
  EXPECT_TRUE(f.shared().completecheck);
  EXPECT_FALSE(f.engine.session().get<CountdownScriptShared>().canCount);
  // LevelComplete pays 200 on each call, so cash that stays at 200 shows that the water still in
  // the volume did not end the level again.
  stay(ff, {water}, 8.0);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
}

TEST_F(Fire, OnceOutAnyColliderInsideEndsTheLevelAndAFireNeverGoesBelowNone) {
  FireFighter& ff = fire();
  // Ten steps of water follow, which would take a limit of 3 down to -7 if nothing stopped it at
  // 0.
  for (ParticleSystem* p : flames) p->max_particles = 3;
  stay(ff, {water}, 0.2);
  EXPECT_EQ(flames[2]->max_particles, 0);
  // With no collider inside the clock still runs: 5.2 s after the first water the fire is out.
  stay(ff, {}, 5.0);
  ASSERT_TRUE(fire_out());
  EXPECT_FALSE(f.engine.session().get<FireFighterShared>().checker) << "nothing was inside once it was out";
  // The two-second wait for the ending starts only now, at the first touch after the fire went
  // out, and smoke is enough for it.
  stay(ff, {smoke}, 2.1);
  EXPECT_TRUE(completed());
}

// Session state outlives a level. The flag is set before fire() so that the new component meets it
// at its start; 7.2 s then covers the five and two second delays with a little to spare.
TEST_F(Fire, ASecondPlayOfTheFireCanEndAgain) {
  f.engine.session().get<FireFighterShared>().checker = true;  // left over from a first play
  FireFighter& ff = fire();
  stay(ff, {water}, 7.2);
  EXPECT_TRUE(completed());
}

// The same 7.2 s of water that wins elsewhere must change nothing here, because the failure card
// is already up.
TEST_F(Fire, AFailedLevelStaysFailed) {
  FireFighter& ff = fire();
  gm().FailPanel->set_active(true);
  stay(ff, {water}, 7.2);
  EXPECT_FALSE(completed());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 0);
}

TEST_F(Fire, TheSecondTargetEndsFiveSecondsAfterTheFirstTouchAndPaysOnce) {
  level12& target = make("Target").add<level12>();
  target.water = jet;
  target.gm = &gm();
  target.pipe = hose;
  target.lv = stop;
  // Six seconds is longer than the whole delay, so a clock started by the wrong collider would
  // show here.
  stay(target, {smoke}, 6.0);
  EXPECT_FALSE(completed());
  stay(target, {water}, 4.9);
  EXPECT_FALSE(completed());
  stay(target, {water}, 0.2);
  // 5.1 s after the first touch. Unlike the fire, this target has no further two-second wait.
  EXPECT_TRUE(completed());
  EXPECT_FALSE(jet->emitting);
  stay(target, {water}, 6.0);  // every step there scheduled another end
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
}

// A getaway car with its route follower, damage bar and catch component. The bar is hidden in
// SetUp, so a test that finds it shown knows that the component's start did it.
struct Chase : Hazards {
  EnemyCatch* chase = nullptr;
  GameObject* getaway = nullptr;
  GameObject* bar = nullptr;
  Image* damage = nullptr;
  void SetUp() override {
    Hazards::SetUp();
    getaway = &make("Getaway", "Vehicle");
    getaway->add<WaypointFollower>();
    bar = &make("Bar");
    bar->set_active(false);
    damage = &make("Damage").add<Image>();
    chase = &getaway->add<EnemyCatch>();
    chase->FailPanel = gm().FailPanel;
    chase->imge = damage;
    chase->abc = bar;
    f.frames(1);
  }
  // Calls the collision handler directly, so each call is exactly one hit whatever the physics or
  // the speed of the cars.
  void hit() { chase->on_collision_enter(Collision{.other = f.player()}); }
};

TEST_F(Chase, NeedsFiveHitsFromAFullBar) {
  EXPECT_TRUE(bar->active_self());
  for (int i = 0; i < 4; ++i) hit();
  // Each hit takes a fifth: 1.0, 0.8, 0.6, 0.4, 0.2. This check allows for rounding and the next
  // one does not, as the tiny excess is why a fifth hit is needed.
  EXPECT_FLOAT_EQ(damage->fill_amount(), 0.2f);
  EXPECT_GT(damage->fill_amount(), 0.2f) << "single precision leaves it just above";
  EXPECT_FALSE(completed());
  hit();
  EXPECT_TRUE(completed());
  EXPECT_TRUE(frozen());
  EXPECT_FALSE(getaway->get<WaypointFollower>()->enabled());
  EXPECT_FALSE(bar->active_self());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
}

TEST_F(Chase, EscapingFailsUnlessAlreadyCaught) {
  chase->on_collision_enter(Collision{.other = make("Lamp post")});
  EXPECT_FLOAT_EQ(damage->fill_amount(), 1.0f);
  GameObject& escape = make("Escape", "Enemy");
  // Traffic carries the same tag as the getaway car itself and must not count as the escape route;
  // the object tagged Enemy does.
  chase->on_trigger_enter(make("Traffic", "Vehicle"));
  EXPECT_FALSE(failed());
  chase->on_trigger_enter(escape);
  EXPECT_TRUE(failed());
  EXPECT_TRUE(frozen());
  EXPECT_FALSE(getaway->get<WaypointFollower>()->enabled());
  EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);
  // Five hits win from a full bar, so only the earlier failure can be what holds the win back.
  for (int i = 0; i < 5; ++i) hit();
  EXPECT_FALSE(completed()) << "no level shows both panels";
}

struct Countdown : Hazards {
  CountdownScript* clock = nullptr;
  Image* bar = nullptr;
  AudioSource* warning = nullptr;
  GameObject* display = nullptr;
  void SetUp() override {
    Hazards::SetUp();
    display = &make("Timeer");
    display->set_active(false);
    bar = &make("Bar").add<Image>();
    bar->set_fill_amount(0.0f);
    warning = &make("Warning").add<AudioSource>();
    warning->set_enabled(false);
  }
  // The order matters: the component's first frame switches counting off, and only then does
  // Instruction_Next switch it on. Done the other way round, the start would stop the clock again.
  // A failed assertion here leaves only this helper, not the test.
  void begin(float timer) {
    clock = &make("Countdown").add<CountdownScript>();
    clock->Timeer = display;
    clock->timer = timer;
    clock->img = bar;
    clock->aud = warning;
    f.frames(1);  // its start stops the count until the instructions' Next
    ASSERT_FALSE(f.engine.session().get<CountdownScriptShared>().canCount);
    f.call(gm(), "Instruction_Next");
  }
  // Returns the number of the frame, counted from 1, on which the failure card came up, or -1 if
  // the limit passed without it.
  int frames_until_failed(int limit) {
    for (int n = 1; n <= limit; ++n) {
      f.frames(1);
      if (failed()) return n;
    }
    return -1;
  }
};

TEST_F(Countdown, FillsInAboutTimerOverAStepFramesAndFailsKeepingTheHud) {
  begin(2.0f);
  EXPECT_TRUE(display->active_self());
  const int n = frames_until_failed(1000);
  // The bar gains 0.003 / timer per frame, so a timer of 2 fills in about 667 frames. The two
  // frames of tolerance absorb rounding in the repeated sums.
  EXPECT_NEAR(n, 2.0 / 0.003, 2.0);
  EXPECT_FALSE(gm().drive_Canvas->active_self());
  EXPECT_TRUE(gm().hud_Canvas->active_self());
  EXPECT_TRUE(frozen());
  EXPECT_FALSE(warning->enabled());
  EXPECT_TRUE(f.logged("workingasfad"));
}

TEST_F(Countdown, WarnsOnlyAboveNinetyFivePercent) {
  begin(1.0f);
  // Counting is held between cases so that the bar moves only in the single frame each case runs.
  f.engine.session().get<CountdownScriptShared>().canCount = false;
  struct Case {
    float before;
    bool warns;
  };
  // Each start value lies one step of 0.003 below the level under test, so the frame brings the
  // bar to 0.947, 0.95 or 0.951. The case that warns comes last because nothing switches the sound
  // off between cases.
  for (const Case c : {Case{0.947f - 0.003f, false}, Case{0.95f - 0.003f, false}, Case{0.951f - 0.003f, true}}) {
    SCOPED_TRACE(c.before);
    bar->set_fill_amount(c.before);
    f.engine.session().get<CountdownScriptShared>().canCount = true;
    f.frames(1);
    f.engine.session().get<CountdownScriptShared>().canCount = false;
    EXPECT_EQ(warning->enabled(), c.warns) << bar->fill_amount();
  }
}

TEST_F(Countdown, StopsAtCompletionAndHoldsWhilePaused) {
  begin(1.0f);
  f.frames(100);
  const float at = bar->fill_amount();
  f.call(gm(), "onPause");
  // At 0.003 a frame, 400 frames would add 1.2, more than a whole bar, so a clock that ran on
  // during the pause would fail the level here.
  f.frames(400);
  EXPECT_EQ(bar->fill_amount(), at) << "the pause panel holds the clock";
  EXPECT_FALSE(failed());
  f.call(gm(), "onResume");
  f.frames(10);
  EXPECT_GT(bar->fill_amount(), at);
  gm().LevelComplete();
  const float done = bar->fill_amount();
  f.frames(400);
  EXPECT_EQ(bar->fill_amount(), done);
  // Even counting on, a completed level cannot fail by time.
  f.engine.session().get<CountdownScriptShared>().canCount = true;
  // LevelComplete had stopped the count; with it forced back on, these frames are enough to fill
  // the bar, and the win must still hold.
  f.frames(400);
  EXPECT_FALSE(failed());
}

TEST_F(Countdown, ATimerOfZeroFailsOnTheFirstFrame) {
  begin(0.0f);
  // The limit of 2 tells a failure one frame late, which gives 2, from none at all, which gives
  // -1.
  EXPECT_EQ(frames_until_failed(2), 1);
}

TEST_F(Hazards, WaterFailsTheLevelUnlessItIsWon) {
  WaterFail& harbour = make("Harbour").add<WaterFail>();
  harbour.on_trigger_enter(make("Traffic", "Vehicle"));
  EXPECT_FALSE(failed());
  gm().LevelComplete();
  harbour.on_trigger_enter(f.player());
  EXPECT_FALSE(failed()) << "a won level stays won";

  // A second fixture is needed because the first level is already won and can no longer show a
  // failure.
  MissionFixture g;
  g.drive(2);
  WaterFail& lake = g.engine.create("Lake").add<WaterFail>();
  lake.on_trigger_enter(g.player());
  EXPECT_TRUE(g.gm().FailPanel->active_self());
  EXPECT_FALSE(g.gm().hud_Canvas->active_self());
  EXPECT_FALSE(g.gm().drive_Canvas->active_self());
  EXPECT_TRUE(g.player().need<Rigidbody>().is_kinematic());
  EXPECT_EQ(g.engine.audio().master_volume(), 0.0f);
}

TEST_F(Hazards, AMissingReferenceStopsTheStepAndTheGameGoesOn) {
  CountdownScript& broken = make("Countdown").add<CountdownScript>();  // nothing wired
  f.frames(3);
  // Switched on only after the component has had frames to start, so both its start and its
  // counting run with nothing wired.
  f.engine.session().get<CountdownScriptShared>().canCount = true;
  f.frames(3);
  EXPECT_FALSE(failed());
  EXPECT_TRUE(broken.enabled());
  EXPECT_TRUE(f.player().active_self());
}

}  // namespace
}  // namespace rc::testing
