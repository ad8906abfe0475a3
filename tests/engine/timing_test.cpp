/*
 * Tests how simulated time drives fixed steps, delayed calls by name and coroutines. Scripts are
 * attached to objects, whole frames of a sixtieth of a second are run, and the counters the
 * scripts keep are read. Scaled time moves the fixed steps, delayed calls and timed waits;
 * next_frame follows frames instead, so it goes on at time scale 0. Deactivating an object ends
 * its routines, while holding the scene merely suspends them.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace rc::testing {
namespace {

// Script whose fields record what the engine did to it. Ring is registered under its name because
// invoke() finds operations by text; the routines leave their results in fields, where the test
// can read them between frames.
class Timed : public Script<Timed> {
 public:
  int rings = 0;
  int frames_seen = 0;
  double woke_at = -1.0;
  bool finished = false;
  static TypeInfo reflect() { return TypeBuilder<Timed>("Timed").op("Ring", &Timed::Ring); }
  void Ring() { ++rings; }
  Routine wait_then_mark(double s) {
    co_await wait_seconds(s);
    woke_at = engine().time().time();
    finished = true;
  }
  // Has no end of its own, so it is the engine that must stop it.
  Routine count_frames() {
    for (;;) {
      co_await next_frame();
      ++frames_seen;
    }
  }
  Routine until_rung() {
    co_await wait_until{[this] { return rings > 0; }};
    finished = true;
  }
  Routine fails() {
    co_await next_frame();
    throw std::runtime_error("boom");
  }
};

TEST(Timing, FixedStepsFollowScaledTimeAtFiftyPerSecond) {
  EngineFixture f;
  Recorder& r = f.engine.create("A").add<Recorder>();
  f.frames(60);
  EXPECT_EQ(r.fixed, 50);
  f.engine.time().set_scale(0.0f);
  f.frames(60);
  EXPECT_EQ(r.fixed, 50) << "time scale 0 stops physics";
  EXPECT_EQ(r.updates, 120) << "frames still run while paused";
  f.engine.time().set_scale(2.0f);
  // 30 frames at scale 2 are 1 s of scaled time, so 50 more steps.
  f.frames(30);
  EXPECT_EQ(r.fixed, 100);
}

TEST(Timing, DelayedCallsByNameRunOnceCancelAndRepeat) {
  EngineFixture f;
  Timed& t = f.engine.create("A").add<Timed>();
  t.invoke("Ring", 0.5f);
  EXPECT_TRUE(t.is_invoking("Ring"));
  // 29 frames come to 0.483 s, short of 0.5; two more make 0.517.
  f.frames(29);
  EXPECT_EQ(t.rings, 0);
  f.frames(2);
  EXPECT_EQ(t.rings, 1);
  EXPECT_FALSE(t.is_invoking("Ring"));

  t.invoke("Ring", 0.1f);
  t.cancel_invoke("Ring");
  f.frames(30);
  EXPECT_EQ(t.rings, 1);

  t.invoke_repeating("Ring", 0.0f, 0.25f);
  // 61 frames are just over 1 s, which holds calls at 0, 0.25, 0.5, 0.75 and 1.0: five, on top of
  // the one from before.
  f.frames(61);
  EXPECT_EQ(t.rings, 1 + 5);
  t.cancel_invoke();

  t.invoke("NoSuchMethod", 0.0f);
  f.frames(1);
  EXPECT_TRUE(f.logged("delayed call: Timed has no operation 'NoSuchMethod'"));
}

TEST(Timing, PausedTimeHoldsDelayedCallsAndWaitsButNotNextFrame) {
  EngineFixture f;
  Timed& t = f.engine.create("A").add<Timed>();
  t.invoke("Ring", 0.2f);
  t.start_routine(t.wait_then_mark(0.2));
  t.start_routine(t.count_frames());
  f.engine.time().set_scale(0.0f);
  f.frames(120);
  EXPECT_EQ(t.rings, 0);
  EXPECT_FALSE(t.finished);
  EXPECT_EQ(t.frames_seen, 120);
  f.engine.time().set_scale(1.0f);
  // 12 frames are 0.2 s on the nose, so a thirteenth leaves room for rounding.
  f.frames(13);
  EXPECT_EQ(t.rings, 1);
  EXPECT_TRUE(t.finished);
  EXPECT_NEAR(t.woke_at, 0.2, 1.0 / 60.0 + 1e-6);
}

TEST(Timing, RoutinesAndCallsStopWithTheirObject) {
  EngineFixture f;
  GameObject& o = f.engine.create("A");
  Timed& t = o.add<Timed>();
  t.start_routine(t.count_frames());
  t.invoke("Ring", 0.1f);
  f.frames(3);
  o.set_active(false);
  f.frames(30);
  // Turning the object on again revives neither the routine nor the pending call, which would be
  // long due by the end of these frames.
  o.set_active(true);
  f.frames(30);
  EXPECT_EQ(t.frames_seen, 3) << "a deactivated object's routines are gone for good";
  EXPECT_EQ(t.rings, 0);
  EXPECT_EQ(f.engine.routine_count(), 0u);

  t.start_routine(t.until_rung());
  f.frames(5);
  EXPECT_FALSE(t.finished);
  // Called directly, not through a timer; the waiting routine sees the new count on the next
  // frame.
  t.Ring();
  f.frames(1);
  EXPECT_TRUE(t.finished);

  // An exception leaving a routine is logged under the script's type name, and frames go on after
  // it.
  t.start_routine(t.fails());
  f.frames(3);
  EXPECT_TRUE(f.logged("Timed routine: boom"));
  f.engine.destroy_now(o);
  f.frames(2);
  EXPECT_EQ(f.engine.routine_count(), 0u);
}

// What a full-screen ad does to the game behind it: the scene stands still, with its timers
// and scaled time where they were, and the survivors (the ad's own overlay) run on. It is not a
// pause: the time scale stays, and no app pause is raised.
TEST(Timing, AHeldSceneStandsStillWhileSurvivorsRunOn) {
  std::vector<std::string> events;  // outlives the engine, whose objects note their end in it
  EngineFixture f;
  GameObject& scene_obj = f.engine.create("Level");
  Recorder& level = scene_obj.add<Recorder>();
  level.events = &events;
  Timed& level_timed = scene_obj.add<Timed>();
  GameObject& overlay = f.engine.create("Overlay");
  f.engine.mark_survives(overlay);
  Recorder& ad = f.engine.create("Close", &overlay).add<Recorder>();
  Timed& ad_timed = overlay.add<Timed>();
  f.frames(1);
  level_timed.invoke("Ring", 0.2f);
  level_timed.start_routine(level_timed.wait_then_mark(0.2));
  level_timed.start_routine(level_timed.count_frames());
  ad_timed.start_routine(ad_timed.count_frames());
  // Baselines taken just before the hold, so that the checks below measure what happened during
  // it.
  const int updates = level.updates, fixed = level.fixed, ad_updates = ad.updates;
  const double scaled = f.engine.time().time(), unscaled = f.engine.time().unscaled_time();

  f.engine.hold_scene(true);
  Recorder& late = f.engine.create("Spawned").add<Recorder>();  // a scene object made behind the ad
  late.events = &events;
  f.frames(120);
  EXPECT_EQ(level.updates, updates);
  EXPECT_EQ(level.fixed, fixed);
  EXPECT_EQ(level_timed.rings, 0);
  EXPECT_FALSE(level_timed.finished);
  EXPECT_EQ(level_timed.frames_seen, 0);
  EXPECT_EQ(late.updates, 0);
  // The ad's recorder was not given this list, so the one start in it is level's.
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:start"), 1) << "the spawned one waits to start";
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:pause"), 0);
  EXPECT_EQ(ad.updates, ad_updates + 120);
  EXPECT_EQ(ad_timed.frames_seen, 120);
  EXPECT_DOUBLE_EQ(f.engine.time().time(), scaled);
  EXPECT_NEAR(f.engine.time().unscaled_time(), unscaled + 2.0, 1e-6);
  EXPECT_FLOAT_EQ(f.engine.time().scale(), 1.0f);

  // Let go, it goes on where it stood: the 0.2 s call is 0.2 s of play away, not overdue.
  f.engine.hold_scene(false);
  // A call whose clock had run on during the hold would ring in this frame. With the 12 frames
  // that follow, 0.217 s of play have passed and it is due.
  f.frames(1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:start"), 2);
  EXPECT_EQ(level.updates, updates + 1);
  EXPECT_EQ(level_timed.rings, 0);
  f.frames(12);
  EXPECT_EQ(level_timed.rings, 1);
  EXPECT_TRUE(level_timed.finished);
  EXPECT_NEAR(level_timed.woke_at, scaled + 0.2, 1.0 / 60.0 + 1e-6);
  EXPECT_GT(level.fixed, fixed);
}

TEST(Timing, ManyRoutinesResumeInOneFrame) {
  EngineFixture f;
  Timed& t = f.engine.create("A").add<Timed>();
  for (int i = 0; i < 1000; ++i) t.start_routine(t.count_frames());
  // Each of the 1000 routines adds one per frame, and starting them adds nothing, hence exactly
  // 2000.
  f.frames(2);
  EXPECT_EQ(t.frames_seen, 2000);
}

}  // namespace
}  // namespace rc::testing
