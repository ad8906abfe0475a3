// The mission level manager in the real mission scene: set-up from the saved choice, the fade-in
// and instructions, pause, completion and the unlock rule, the ways out of a level, its ads, and
// the level it plays when the saved one is none.
#include <glm/geometric.hpp>

#include "adnet/ad_networks.hpp"
#include "engine/audio.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

// The mission scene is started from saved settings, its manager is worked through buttons and
// named operations, and the panels, saved values, session state, time scale and sound are checked.
// Settings the manager should use are saved before start() or drive(), since it reads them as the
// scene starts; start() stops at the instructions, while drive() goes on to driving. After a
// change of scene the tests run frames and ask for the manager again. Counting the active level
// roots here, together with a check of the expected one, proves that no other level is awake.
int active_roots(GameManager& gm) {
  int n = 0;
  for (auto& root : gm.Levels) n += root->active_self() ? 1 : 0;
  return n;
}

// ---- scene start ----

struct StartCase {
  int level;
  int car;
};

// The parameterised tests register as Missions/MissionStart, so the plain tests below can use the
// same suite name without a clash.
class MissionStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(MissionStart, WakesTheChosenLevelAndCarAndShowsItsInstructionsOverTheFadeIn) {
  const StartCase c = GetParam();
  MissionFixture f;
  f.engine.time().set_scale(0.0f);  // left paused by the scene before
  // Set away from 60 so that the later check shows the scene start choosing the frame rate.
  f.engine.time().set_target_frame_rate(30);
  f.start(c.level, c.car);
  GameManager& gm = f.gm();
  // Levels are numbered from 1 while the manager's lists count from 0.
  const auto index = static_cast<std::size_t>(c.level - 1);
  EXPECT_EQ(gm.LevelText->text, std::to_string(c.level));
  EXPECT_TRUE(gm.Levels.at(index)->active_self());
  EXPECT_EQ(active_roots(gm), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gm.Cars.at(static_cast<std::size_t>(i))->active_self(), i == c.car) << "car " << i;
  const GameObject& marker = *gm.positions.at(index);
  EXPECT_NEAR(glm::length(f.player().position() - marker.position()), 0.0f, 0.1f);
  // The dot product of two unit directions is 1 only when they agree, so the car must face the way
  // its marker does.
  EXPECT_NEAR(glm::dot(f.player().forward(), marker.forward()), 1.0f, 1e-3f);
  EXPECT_TRUE(gm.Instruction_Panel->active_self());
  for (std::size_t i = 0; i < gm.start_Intructions.size(); ++i)
    EXPECT_EQ(gm.start_Intructions[i]->active_self(), i == index) << "page " << i + 1;
  EXPECT_FALSE(gm.hud_Canvas->active_self());
  EXPECT_FALSE(gm.drive_Canvas->active_self());
  EXPECT_EQ(f.engine.time().scale(), 1.0f);
  EXPECT_EQ(f.engine.time().target_frame_rate(), 60);
  EXPECT_FALSE(f.shared().completecheck);
  // The fade-in covers the start for its clip's length, in game time.
  EXPECT_TRUE(gm.FadeinScreen->active_self());
  // Stops 0.1 s before the clip's end, where the screen must still cover; the next 0.15 s ends
  // 0.05 s after it, where it must be gone.
  f.seconds(gm.Fadeinclip.length - 0.1);
  EXPECT_TRUE(gm.FadeinScreen->active_self());
  f.seconds(0.15);
  EXPECT_FALSE(gm.FadeinScreen->active_self());
}

// Takes in the first and last levels and each of the three cars.
INSTANTIATE_TEST_SUITE_P(Missions, MissionStart,
                         ::testing::Values(StartCase{1, 0}, StartCase{3, 1}, StartCase{7, 2}, StartCase{10, 0}));

TEST(MissionStart, TheCarCannotBeDrivenUntilTheInstructionsAreDismissed) {
  MissionFixture f;
  f.start(3);
  GameManager& gm = f.gm();
  VehicleController& car = f.player().need<VehicleController>();
  car.engine_running = true;  // even with the engine running
  const glm::vec3 start = f.player().position();
  f.engine.input().set(Action::accelerate, true);
  f.seconds(1.5);
  // Allows 0.2 m for the car settling on its wheels, far less than the 2 m it must cover once
  // driving is allowed.
  EXPECT_LT(glm::length(f.player().position() - start), 0.2f);
  EXPECT_EQ(car.applied_input().throttle, 0.0f);

  Button& next = *gm.Instruction_Panel->child("Card/Next")->get<Button>();
  ASSERT_TRUE(next.pressable());
  // Clicking the real button also tests that the scene connects it to the manager, which a direct
  // call would not.
  next.click();
  EXPECT_FALSE(gm.Instruction_Panel->active_self());
  EXPECT_TRUE(gm.hud_Canvas->active_self());
  EXPECT_TRUE(gm.drive_Canvas->active_self());
  EXPECT_TRUE(f.engine.session().get<CountdownScriptShared>().canCount);
  f.seconds(1.5);
  EXPECT_GT(glm::length(f.player().position() - start), 2.0f);

  // Hiding the driving controls (a cutscene, an ending) takes the keyboard away again.
  gm.drive_Canvas->set_active(false);
  // The accelerator has been held since before the instructions closed, so a throttle of 0 can
  // only come from the hidden controls.
  f.frames(2);
  EXPECT_EQ(car.applied_input().throttle, 0.0f);
}

// The two settings go to different places, music to the master volume and the other to the
// manager's own source; unequal values would expose a swap.
TEST(MissionStart, VolumesComeFromTheSavedSettings) {
  MissionFixture f;
  f.prefs.set_float(key::musicVol, 0.7f);
  f.prefs.set_float(key::CurVol, 0.4f);
  f.start(2);
  EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.7f);
  EXPECT_FLOAT_EQ(f.gm().source->volume, 0.4f);
}

TEST(MissionStart, TheEngineStartHidesTheStartButtonOnlyInMissions) {
  MissionFixture f;
  f.drive(2);
  VehicleController& car = f.player().need<VehicleController>();
  car.engine_running = false;
  Button& start = *f.gm().StartButton->get<Button>();
  ASSERT_TRUE(start.pressable());
  start.click();
  EXPECT_FALSE(f.gm().StartButton->active_self());
  // The button goes at once but the engine runs only about a second later, so both moments are
  // checked.
  EXPECT_FALSE(car.engine_running);
  f.seconds(1.05);
  EXPECT_TRUE(car.engine_running);

  // The same scene started with another mode saved leaves the button to that mode's manager.
  f.prefs.set_int(key::Mode, mode_parking);
  // The scene is started again so that the manager meets the new mode; the car and the button are
  // fetched afresh for the same reason.
  f.drive(2);
  VehicleController& other = f.player().need<VehicleController>();
  other.engine_running = false;
  f.gm().StartButton->get<Button>()->click();
  EXPECT_TRUE(f.gm().StartButton->active_self());
}

// A saved level no root stands for plays the nearest real one, in every place the manager
// uses the level, and the saved choice stays as it was.
struct OddLevelCase {
  int saved;
  int played;
};

class OddLevel : public ::testing::TestWithParam<OddLevelCase> {};

// The level is clamped to 1..10 for play, so a saved 11 plays level 10 and a saved -3 plays level
// 1. Neither the start nor the completion writes the clamped number back.
TEST_P(OddLevel, PlaysTheNearestLevelWithAWarningAndWritesNothing) {
  const OddLevelCase c = GetParam();
  MissionFixture f;
  f.prefs.set_int(key::LevelCompleted, 10);
  f.start(c.saved);
  GameManager& gm = f.gm();
  EXPECT_EQ(gm.level(), c.played);
  EXPECT_EQ(gm.LevelText->text, std::to_string(c.played));
  EXPECT_TRUE(gm.Levels.at(static_cast<std::size_t>(c.played - 1))->active_self());
  EXPECT_EQ(active_roots(gm), 1);
  EXPECT_TRUE(gm.start_Intructions.at(static_cast<std::size_t>(c.played - 1))->active_self());
  EXPECT_TRUE(f.logged("mission level " + std::to_string(c.saved) + " does not exist; playing level " +
                       std::to_string(c.played)));
  EXPECT_EQ(f.prefs.get_int(key::Level), c.saved);
  f.call(gm, "LevelComplete");
  // The Next button follows the level played, not the one saved: a saved 11 plays the last level
  // and so offers no Next.
  EXPECT_EQ(gm.btnnext->active_self(), c.played != 10);
  EXPECT_EQ(f.prefs.get_int(key::Level), c.saved);
}

// The last case is the largest 32-bit int, where adding one before the clamp would overflow.
INSTANTIATE_TEST_SUITE_P(Missions, OddLevel,
                         ::testing::Values(OddLevelCase{0, 1}, OddLevelCase{-3, 1}, OddLevelCase{11, 10},
                                           OddLevelCase{2147483647, 10}));

// Next counts from the level played: a saved 0 plays level 1 and leads to 2, whereas 0 + 1 would
// only repeat level 1.
TEST(OddLevel, NextFromALevelBelowTheFirstGoesToTheSecond) {
  MissionFixture f;
  f.start(0);
  f.call(f.gm(), "LevelComplete");
  f.call(f.gm(), "orignalNext");
  EXPECT_EQ(f.prefs.get_int(key::Level), 2);
}

// ---- pause ----

TEST(MissionPause, StopsTimeAndSoundAndResumeGivesBackTheMusicVolumeReadAtStart) {
  MissionFixture f;
  f.prefs.set_float(key::musicVol, 0.6f);
  f.drive(4);
  GameManager& gm = f.gm();
  f.prefs.set_float(key::musicVol, 0.2f);  // changed since the scene started: not used
  f.call(gm, "onPause");
  EXPECT_EQ(f.engine.time().scale(), 0.0f);
  EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);
  EXPECT_TRUE(gm.pause_Panel->active_self());
  EXPECT_FALSE(gm.hud_Canvas->active_self());
  EXPECT_FALSE(gm.drive_Canvas->active_self());
  const glm::vec3 held = f.player().position();
  // The accelerator is held during the pause to show that stopped time keeps the car still, and
  // released before resuming so that it does not drive off.
  f.engine.input().set(Action::accelerate, true);
  f.seconds(1.0);
  EXPECT_LT(glm::length(f.player().position() - held), 0.01f);
  f.engine.input().set(Action::accelerate, false);
  f.call(gm, "onResume");
  EXPECT_EQ(f.engine.time().scale(), 1.0f);
  // 0.6 was saved when the scene started; 0.2 here would mean that resume had read the setting
  // again.
  EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.6f);
  EXPECT_FALSE(gm.pause_Panel->active_self());
  EXPECT_TRUE(gm.hud_Canvas->active_self());
  EXPECT_TRUE(gm.drive_Canvas->active_self());
}

TEST(MissionPause, ResumeSwitchesOffTheBrakeLightsOfTheCarBeingDriven) {
  struct Case {
    int car;
    Ref<GameObject> GameManager::*lamp;
  };
  // The lamp names do not follow the car order: car 1 has lights_3 and car 2 has lights_2.
  // Matching them by number would switch off the wrong car's lamps.
  for (const Case c : {Case{0, &GameManager::lights}, Case{1, &GameManager::lights_3}, Case{2, &GameManager::lights_2}}) {
    MissionFixture f;
    f.drive(2, c.car);
    GameManager& gm = f.gm();
    // All three are lit first, so the loop after resume can show that one went out and the other
    // two were left alone.
    for (auto lamp : {&GameManager::lights, &GameManager::lights_2, &GameManager::lights_3}) (gm.*lamp)->set_active(true);
    f.call(gm, "onPause");
    f.call(gm, "onResume");
    for (auto lamp : {&GameManager::lights, &GameManager::lights_2, &GameManager::lights_3})
      EXPECT_EQ((gm.*lamp)->active_self(), lamp != c.lamp) << "car " << c.car;
  }
}

// ---- completion ----

struct UnlockCase {
  int unlocked;  // "LevelCompleted" before
  int level;
  int after;
};

class MissionUnlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(MissionUnlock, OpensTheNextLevelOnlyFromTheFrontierAndNeverBeyondTen) {
  const UnlockCase c = GetParam();
  MissionFixture f;
  f.prefs.set_int(key::LevelCompleted, c.unlocked);
  // Starting from 50 tells adding the 200 reward, which gives 250, from overwriting the balance
  // with it.
  f.prefs.set_int(key::Cash, 50);
  f.drive(c.level);
  f.call(f.gm(), "LevelComplete");
  EXPECT_EQ(f.prefs.get_int(key::LevelCompleted), c.after);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 250) << "every completion pays";
}

// Replaying level 2 with 5 open leaves 5, and finishing level 3 with 3 open gives 4. Level 10
// played with only 9 open still gives 10, and 10 stays 10 because there is nothing beyond it.
INSTANTIATE_TEST_SUITE_P(Missions, MissionUnlock,
                         ::testing::Values(UnlockCase{3, 3, 4}, UnlockCase{5, 2, 5}, UnlockCase{1, 1, 2},
                                           UnlockCase{9, 9, 10}, UnlockCase{9, 10, 10}, UnlockCase{10, 10, 10}));

// LevelComplete does not guard against a second call: two calls pay 2 x 200 = 400. Whatever ends a
// level must therefore make sure that it calls this once.
TEST(MissionComplete, EndsTheLevelAndIsPaidOnEveryCall) {
  MissionFixture f;
  f.drive(3);
  GameManager& gm = f.gm();
  // Set on first, so that finding it off afterwards shows that completion stopped the clock.
  f.engine.session().get<CountdownScriptShared>().canCount = true;
  f.call(gm, "LevelComplete");
  EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);
  EXPECT_TRUE(gm.CompletePanel->active_self());
  EXPECT_TRUE(gm.btnnext->active_self());
  EXPECT_FALSE(gm.hud_Canvas->active_self());
  EXPECT_FALSE(gm.drive_Canvas->active_self());
  EXPECT_TRUE(f.shared().completecheck);
  EXPECT_FALSE(f.engine.session().get<CountdownScriptShared>().canCount);
  EXPECT_FALSE(f.player().need<Rigidbody>().is_kinematic()) << "the caller freezes the car where it wants";
  f.call(gm, "LevelComplete");
  EXPECT_EQ(f.prefs.get_int(key::Cash), 400);
}

// Completion still shows its panel on level 10; only the Next button is withheld.
TEST(MissionComplete, TheLastLevelHasNoNext) {
  MissionFixture f;
  f.drive(10);
  f.call(f.gm(), "LevelComplete");
  EXPECT_FALSE(f.gm().btnnext->active_self());
  EXPECT_TRUE(f.gm().CompletePanel->active_self());
}

// ---- leaving the level ----

TEST(MissionLeave, NextStartsTheFollowingLevel) {
  MissionFixture f;
  // Level 3 is the newest one open, so completing it opens level 4 before Next goes there.
  f.prefs.set_int(key::LevelCompleted, 3);
  f.drive(3);
  f.call(f.gm(), "LevelComplete");
  Button& next = *f.gm().btnnext->get<Button>();
  ASSERT_TRUE(next.pressable());
  next.click();
  EXPECT_EQ(f.prefs.get_int(key::Level), 4);
  // The click saves the new level at once, but the scene changes only as frames run. The manager
  // must be fetched again after that, as the checks below do.
  f.frames(2);
  EXPECT_EQ(f.engine.scenes().active_name(), "SampleScene 1");
  EXPECT_EQ(f.gm().LevelText->text, "4");
  EXPECT_TRUE(f.gm().Levels.at(3)->active_self());
  EXPECT_FALSE(f.shared().completecheck);
}

// Pausing first sets both the time scale and the volume to 0, the state in which a player reaches
// these buttons. Both must be restored by the call itself, so they are checked before any frame
// loads the next scene.
TEST(MissionLeave, RestartAndHomeGiveBackTimeAndTheMusicVolume) {
  struct Case {
    const char* op;
    const char* scene;
  };
  for (const Case c : {Case{"Restart", "SampleScene 1"}, Case{"home", "MainMenu"}}) {
    MissionFixture f;
    f.prefs.set_float(key::musicVol, 0.5f);
    f.drive(5);
    f.call(f.gm(), "onPause");
    f.call(f.gm(), c.op);
    EXPECT_EQ(f.engine.time().scale(), 1.0f) << c.op;
    EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.5f) << c.op;
    f.frames(2);
    EXPECT_EQ(f.engine.scenes().active_name(), c.scene) << c.op;
  }
}

TEST(MissionLeave, RestartingTheLastLevelResetsTheRallyCounterAndOnlyThen) {
  for (int level : {9, 10}) {
    MissionFixture f;
    f.drive(level);
    // 2 is neither the reset value nor likely by chance: after the restart level 10 must show 6,
    // while level 9 must still show 2.
    f.engine.session().get<checkpointsShared>().no = 2;
    f.call(f.gm(), "Restart");
    EXPECT_EQ(f.engine.session().get<checkpointsShared>().no, level == 10 ? 6 : 2) << level;
  }
}

TEST(MissionHorn, SoundsFromPressToRelease) {
  MissionFixture f;
  f.drive(2);
  f.call(f.gm(), "horn");
  // Two frames show that the horn goes on sounding by itself until horn2 ends it.
  f.frames(2);
  EXPECT_TRUE(f.gm().hornn->is_playing());
  f.call(f.gm(), "horn2");
  EXPECT_FALSE(f.gm().hornn->is_playing());
}

// ---- failures are skipped, not fatal ----

TEST(MissionGuards, AMissingReferenceSkipsTheRestOfThatOperationOnly) {
  MissionFixture f;
  f.drive(2);
  GameManager& gm = f.gm();
  // An operation runs its steps in order and gives up at the missing panel. For onPause, time and
  // the HUD come before the panel and are changed, while the volume comes after it and is not. For
  // onResume, the panel comes before time, which therefore stays stopped.
  gm.pause_Panel.reset();
  f.call(gm, "onPause");
  EXPECT_EQ(f.engine.time().scale(), 0.0f);
  EXPECT_FALSE(gm.hud_Canvas->active_self());
  EXPECT_EQ(f.engine.audio().master_volume(), 1.0f) << "steps after the missing panel do not run";
  f.call(gm, "onResume");
  EXPECT_EQ(f.engine.time().scale(), 0.0f) << "resume stops at the missing panel too";
  EXPECT_TRUE(f.engine.scenes().active_name() == "SampleScene 1");
}

// ---- ads ----

struct MissionAds : ::testing::Test {
  MissionFixture f{true};
  // Bound to a system inside f's engine, so f must stay declared above it: members are initialised
  // in the order of their declaration.
  adnet::AdNetworks& nets = *f.engine.system<adnet::AdNetworks>();
  // Counts the journal lines that match exactly, so it gives the total since the fixture was
  // built, not since the last check.
  int shows(const std::string& what) const {
    int n = 0;
    for (const std::string& line : nets.journal()) n += line == "show " + what ? 1 : 0;
    return n;
  }
  // False can mean no manager, no banner made yet or a hidden banner. A test that wants to see the
  // banner disappear must therefore first find it visible.
  bool large_banner() {
    AdsManager* m = f.engine.session().get<AdsManagerShared>().Instance.get_if();
    return m && m->largebannerView && m->largebannerView->visible();
  }
};

TEST_F(MissionAds, PauseShowsTheLargeBannerAndResumeHidesIt) {
  f.drive(2);
  f.call(f.gm(), "onPause");
  f.frames(2);
  EXPECT_TRUE(large_banner());
  f.call(f.gm(), "onResume");
  f.frames(2);
  EXPECT_FALSE(large_banner());
}

TEST_F(MissionAds, TwoCompletionsPayTwiceAndShowOneInterstitial) {
  f.drive(2);
  f.call(f.gm(), "LevelComplete");
  f.seconds(1.5);
  EXPECT_EQ(shows("interstitial"), 1);
  // The first ad is closed before the second completion, so an ad still on screen cannot be the
  // reason why no other appears.
  nets.screen().close(nets.screen().top()->id);
  f.seconds(3);
  f.call(f.gm(), "LevelComplete");
  f.seconds(1.5);
  EXPECT_EQ(shows("interstitial"), 1);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 400);
}

// A completion without a manager must not use up the level's one interstitial, though it still
// pays: two completions give 400 and one ad.
TEST_F(MissionAds, WithNoAdManagerTheNextCompletionTriesTheInterstitialAgain) {
  f.drive(2);
  Ref<AdsManager>& instance = f.engine.session().get<AdsManagerShared>().Instance;
  // Keeps a second reference, since the reset empties the shared one and the manager has to be put
  // back for the next completion.
  Ref<AdsManager> manager = instance;
  instance.reset();
  f.call(f.gm(), "LevelComplete");
  instance = manager;
  f.call(f.gm(), "LevelComplete");
  f.seconds(1.5);
  EXPECT_EQ(shows("interstitial"), 1);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 400);
}

TEST_F(MissionAds, ShowAdSwapsTheLargeBannerForAnInterstitial) {
  f.drive(2);
  // Pausing is what brings up the large banner, so it has to come first for showAD to have
  // something to remove.
  f.call(f.gm(), "onPause");
  f.frames(2);
  ASSERT_TRUE(large_banner());
  f.call(f.gm(), "showAD");
  f.frames(2);
  EXPECT_FALSE(large_banner());
}

TEST_F(MissionAds, FailingShowsNoAd) {
  f.drive(2);
  f.gm().FailPanel->set_active(true);
  // Two seconds is longer than the 1.5 s in which a completion's interstitial appears, so a late
  // ad would be caught too.
  f.seconds(2);
  EXPECT_EQ(shows("interstitial"), 0);
  EXPECT_FALSE(large_banner());
}

}  // namespace
}  // namespace rc::testing
