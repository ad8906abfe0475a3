// The parking level manager in the real parking scene: set-up from the saved choice, the
// opening flight, completion and failure, pause, the ways out of a level, and its ads.
#include <optional>

#include "engine/audio.hpp"
#include "engine/render.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "tests/game/parking_fixture.hpp"

namespace rc::testing {
namespace {

// Plays the parking scene through its manager and checks the panels, saved keys, sound and time
// scale that each operation leaves behind. A test usually writes the saved keys first, since the
// scene reads its level, car and volumes from them on loading, and then calls the manager's
// operations by name as the buttons would. Restart, reset, next and a granted skip load the scene
// again with a new manager, so gm() has to be asked again after the frames that follow. The
// failure count and the flight's moving flag live in shared blocks of the engine's session rather
// than in the manager. The last tests add the ad networks and count what was shown.
int active_levels(Gamemanager& gm) {
  int n = 0;
  for (auto& root : gm.levelGameobj) n += root->active_self() ? 1 : 0;
  return n;
}

// Taken from the session's shared block, so it is valid only once a scene has been started, and
// has to be asked for again after a reload.
Cam_Move_Anim& flight(ParkingFixture& f) { return f.shared<Cam_Move_AnimShared>().instance.get(); }

// ---- scene start ----

struct StartCase {
  int level;
  int car;
};

class SceneStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SceneStart, WakesTheChosenLevelAndCarOnly) {
  const StartCase c = GetParam();
  ParkingFixture f;
  f.engine.time().set_scale(0.0f);  // left paused by the scene before
  f.start(c.level, c.car);
  Gamemanager& gm = f.gm();
  EXPECT_EQ(gm.level, c.level);
  EXPECT_EQ(gm.leverNum->text, std::to_string(c.level));
  EXPECT_TRUE(gm.levelGameobj.at(static_cast<std::size_t>(c.level - 1))->active_self());
  // Together with the check above, a count of one proves that no other level was left awake.
  EXPECT_EQ(active_levels(gm), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gm.player.at(static_cast<std::size_t>(i))->active_self(), i == c.car) << "car " << i;
  EXPECT_EQ(f.engine.time().scale(), 1.0f);
  // The reward code reaches the manager through this entry, so it must point at the one in the
  // current scene.
  EXPECT_EQ(f.shared<RewardTargets>().parking.get_if(), static_cast<Component*>(&gm));
  // The start marker of the level put the car on it.
  const glm::vec3 start = f.object("Level " + std::to_string(c.level) + "/StartPoint").position();
  // The small tolerance leaves room for the one frame the scene has already run.
  EXPECT_NEAR(glm::length(f.player().position() - start), 0.0f, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Parking, SceneStart,
                         ::testing::Values(StartCase{1, 0}, StartCase{3, 1}, StartCase{22, 2}, StartCase{40, 0}));

struct VolumeCase {
  const char* what;
  // An empty optional leaves the key unwritten. Despite its name, "musicVol" sets the master
  // volume for all sound, while "CurVol" sets the music source and mutes it at 0. With 0.7 and 0.4
  // saved, the master is 0.7 and the music 0.4.
  std::optional<float> music_vol;  // "musicVol"
  std::optional<float> cur_vol;    // "CurVol"
  float master;
  float music_volume;
  bool muted;
};

class SceneVolumes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(SceneVolumes, ComeFromTheSavedSettingsAndAMissingOneIsFull) {
  const VolumeCase c = GetParam();
  ParkingFixture f;
  if (c.music_vol) f.prefs.set_float(key::musicVol, *c.music_vol);
  if (c.cur_vol) f.prefs.set_float(key::CurVol, *c.cur_vol);
  f.start(2);
  EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), c.master) << c.what;
  EXPECT_EQ(f.gm().music->mute, c.muted) << c.what;
  // A muted source is checked by its mute flag alone, since its volume is not heard.
  if (!c.muted) {
    EXPECT_FLOAT_EQ(f.gm().music->volume, c.music_volume) << c.what;
  }
  // Nothing is written for a key that was missing.
  EXPECT_EQ(f.prefs.has_key(key::musicVol), c.music_vol.has_value());
  EXPECT_EQ(f.prefs.has_key(key::CurVol), c.cur_vol.has_value());
}

INSTANTIATE_TEST_SUITE_P(Parking, SceneVolumes,
                         ::testing::Values(VolumeCase{"both missing", {}, {}, 1.0f, 1.0f, false},
                                           VolumeCase{"both set", 0.7f, 0.4f, 0.7f, 0.4f, false},
                                           VolumeCase{"sound off mutes the music", 0.5f, 0.0f, 0.5f, 0.0f, true},
                                           VolumeCase{"music off silences all", 0.0f, 1.0f, 0.0f, 1.0f, false}));

TEST(ParkingSceneStart, ALevelNoRowHoldsPlaysTheNearestRealOneAndLeavesTheSavedChoice) {
  struct Case {
    std::optional<int> stored;
    int played;
  };
  for (const Case c : {Case{{}, 1}, Case{0, 1}, Case{-4, 1}, Case{41, 40}, Case{1000, 40}}) {
    ParkingFixture f;
    if (c.stored) f.prefs.set_int(key::Parking, *c.stored);
    f.prefs.set_int(key::Cars, 1);
    // Loaded directly because start() writes the level key, which would spoil the case where it is
    // missing.
    f.engine.load_scene_now("SampleScene 2");
    f.frames(1);
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    EXPECT_EQ(f.gm().level, c.played);
    EXPECT_TRUE(f.gm().levelGameobj.at(static_cast<std::size_t>(c.played - 1))->active_self());
    EXPECT_TRUE(f.gm().player.at(1)->active_self());
    // The level is clamped only for play: a stored 41 plays level 40 and stays 41, and a missing
    // key stays missing.
    EXPECT_EQ(f.prefs.has_key(key::Parking), c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(f.prefs.get_int(key::Parking), *c.stored);
    }
  }
}

TEST(ParkingSceneStart, ASecondManagerInTheSceneRemovesItself) {
  ParkingFixture f;
  f.start(1);
  Gamemanager& first = f.gm();
  GameObject& extra = f.engine.create("Extra");
  extra.add<Gamemanager>();
  f.frames(2);
  EXPECT_EQ(f.engine.find("Extra"), nullptr);
  // The newcomer must not take over the shared instance on its way out, or callers would be left
  // with a manager that is gone.
  EXPECT_EQ(f.shared<GamemanagerShared>().instance.get_if(), &first);
}

// ---- the opening flight ----

TEST(ParkingFlight, FliesItsPathAndHandsOverToThePlayPanel) {
  ParkingFixture f;
  f.start(5);
  Gamemanager& gm = f.gm();
  Cam_Move_Anim& fly = flight(f);
  GameObject& cam = fly.object();
  EXPECT_TRUE(f.shared<Cam_Move_AnimShared>().is_move);
  EXPECT_FALSE(gm.panelGamePlay->active_self());
  EXPECT_TRUE(gm.SkipPanel->active_self());
  // A steady speed toward the first waypoint, its view never turned.
  const glm::vec3 p0 = cam.position();
  const glm::quat r0 = cam.rotation();
  const glm::vec3 to = fly.targets.at(0)->position();
  f.seconds(1.0);
  EXPECT_NEAR(glm::length(cam.position() - p0), fly.speed * 1.0f, 0.2f);
  // A dot product of unit vectors above 0.999 keeps the path within about 2.6 degrees of the line
  // to the waypoint.
  EXPECT_GT(glm::dot(glm::normalize(cam.position() - p0), glm::normalize(to - p0)), 0.999f);
  EXPECT_NEAR(glm::dot(cam.rotation(), r0), 1.0f, 1e-5f);
  // Capped at 1200 frames, 20 s at 60 a second, so a flight that never ends fails the checks below
  // instead of hanging the run.
  for (int i = 0; i < 20 * 60 && f.shared<Cam_Move_AnimShared>().is_move; ++i) f.frames(1);
  EXPECT_FALSE(f.shared<Cam_Move_AnimShared>().is_move);
  EXPECT_FALSE(cam.active_self());
  EXPECT_FALSE(cam.get<Camera>()->enabled());
  EXPECT_TRUE(gm.panelGamePlay->active_self());
  EXPECT_FALSE(gm.SkipPanel->active_self());
}

TEST(ParkingFlight, SkippingHandsOverAtOnceAndAgainChangesNothing) {
  ParkingFixture f;
  f.start(3);
  f.frames(10);
  Gamemanager& gm = f.gm();
  f.call(gm, "SkipCameraAnim");
  EXPECT_FALSE(f.shared<Cam_Move_AnimShared>().is_move);
  EXPECT_TRUE(gm.panelGamePlay->active_self());
  EXPECT_FALSE(gm.SkipPanel->active_self());
  const glm::vec3 at = flight(f).object().position();
  // Calls the end of the flight a second time, as a late arrival would; the panels and the
  // camera's place must stay as they are.
  flight(f).stopCam();
  EXPECT_TRUE(gm.panelGamePlay->active_self());
  EXPECT_FALSE(gm.SkipPanel->active_self());
  EXPECT_EQ(flight(f).object().position(), at);
}

TEST(ParkingFlight, NoSpeedOrNoPathNeverHandsOverAndOneWaypointDoes) {
  {
    ParkingFixture f;
    f.start(3);
    // With no speed the distance to the waypoint never closes, so the flight goes on waiting and
    // only a skip could end it.
    flight(f).speed = 0.0f;
    f.seconds(20);
    EXPECT_TRUE(f.shared<Cam_Move_AnimShared>().is_move);
    EXPECT_FALSE(f.gm().panelGamePlay->active_self());
  }
  {
    ParkingFixture f;
    f.start(3);
    // An empty path has no last waypoint to arrive at, so it does not count as finished. Skipping
    // does not depend on the path and still hands over.
    flight(f).targets.clear();
    f.seconds(20);
    EXPECT_TRUE(f.shared<Cam_Move_AnimShared>().is_move);
    EXPECT_FALSE(f.gm().panelGamePlay->active_self());
    f.call(f.gm(), "SkipCameraAnim");
    EXPECT_TRUE(f.gm().panelGamePlay->active_self());
  }
  {
    ParkingFixture f;
    f.start(3);
    Cam_Move_Anim& fly = flight(f);
    // The last waypoint is copied into the list before the assignment replaces the old contents.
    // It is then the first and the last at once, so arriving there must end the flight.
    fly.targets = {fly.targets.back()};
    f.seconds(8);
    EXPECT_FALSE(f.shared<Cam_Move_AnimShared>().is_move);
    EXPECT_LT(glm::length(fly.object().position() - fly.targets[0]->position()), Cam_Move_Anim::arrive_distance);
    EXPECT_TRUE(f.gm().panelGamePlay->active_self());
  }
}

// ---- completion and failure ----

struct UnlockCase {
  int level;
  int stored;
  // The larger of the stored number and the level after this one, held at 40. Level 12 with 5
  // stored gives 13, with 20 stored it stays 20, and level 40 with 39 stored gives 40, not 41.
  int unlocked;
  bool next_shown;
};

class Completion : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Completion, PaysTheStarsUnlocksTheNextLevelAndShowsThePanel) {
  const UnlockCase c = GetParam();
  ParkingFixture f;
  f.prefs.set_int(key::LevelCompletedparking, c.stored);
  f.prefs.set_int(key::Cash, 100);
  f.start(c.level);
  f.call(f.gm(), "SkipCameraAnim");
  Gamemanager& gm = f.gm();
  f.call(gm, "collected");
  f.call(gm, "collected");
  EXPECT_EQ(gm.c, 10);
  EXPECT_EQ(gm.cointext->text, "10");
  f.call(gm, "GameCompleat");
  EXPECT_TRUE(f.logged("Level Completed Was ==== " + std::to_string(c.level)));
  // Two pickups at 5 each make 10, added to the 100 saved before the scene began.
  EXPECT_EQ(f.prefs.get_int(key::Cash), 110);
  EXPECT_EQ(f.prefs.get_int(key::LevelCompletedparking), c.unlocked);
  EXPECT_TRUE(gm.panelGameCompleat->active_self());
  EXPECT_FALSE(gm.panelGamePlay->active_self());
  EXPECT_EQ(gm.coincmpletetext->text, "10");
  EXPECT_EQ(gm.nextbtn50->active_self(), c.next_shown);
  EXPECT_FALSE(gm.music->is_playing());
  EXPECT_TRUE(gm.s2->is_playing());
}

INSTANTIATE_TEST_SUITE_P(Parking, Completion,
                         ::testing::Values(UnlockCase{12, 5, 13, true}, UnlockCase{12, 20, 20, true},
                                           UnlockCase{39, 39, 40, true}, UnlockCase{40, 40, 40, false},
                                           // Never past the last level, even from a count below it.
                                           UnlockCase{40, 39, 40, false}));

TEST(ParkingCompletion, NoStarsPaysNothingAndASecondCompletionPaysAgain) {
  ParkingFixture f;
  f.prefs.set_int(key::Cash, 50);
  f.start(4);
  Gamemanager& gm = f.gm();
  f.call(gm, "GameCompleat");
  EXPECT_EQ(gm.coincmpletetext->text, "0");
  EXPECT_EQ(f.prefs.get_int(key::Cash), 50);
  // The first completion paid nothing, so the 5 paid by the next one is the total at that moment:
  // 50 becomes 55.
  f.call(gm, "collected");
  f.call(gm, "GameCompleat");
  EXPECT_EQ(f.prefs.get_int(key::Cash), 55);
}

TEST(ParkingFailure, EveryThirdFailureOfTheRunOffersTheSkip) {
  ParkingFixture f;
  // One entry per attempt. The count is kept in the session and outlives each scene load, so the
  // offer comes at the third and sixth failure whatever level they fall on.
  std::vector<bool> offered;
  for (int attempt = 1; attempt <= 7; ++attempt) {
    f.start(attempt % 2 == 0 ? 6 : 9);  // retries and other levels count alike
    Gamemanager& gm = f.gm();
    f.call(gm, "SkipCameraAnim");
    f.call(gm, "Gamefail");
    EXPECT_TRUE(gm.panelGamefail->active_self());
    EXPECT_FALSE(gm.panelGamePlay->active_self());
    EXPECT_FALSE(gm.music->is_playing());
    offered.push_back(gm.skipbtn->active_self());
  }
  EXPECT_EQ(offered, (std::vector<bool>{false, false, true, false, false, true, false}));
  EXPECT_EQ(f.shared<GamemanagerShared>().skip, 7);
}

// ---- pause and the ways out ----

TEST(ParkingPause, StopsTimeAndSoundAndResumeBringsBothBack) {
  // Missing, set and zero: resume has to go back to the saved volume, so a player who had turned
  // the sound off stays in silence and a missing key means full.
  for (std::optional<float> music_vol : {std::optional<float>{}, std::optional<float>{0.6f}, std::optional<float>{0.0f}}) {
    ParkingFixture f;
    if (music_vol) f.prefs.set_float(key::musicVol, *music_vol);
    f.start(2);
    Gamemanager& gm = f.gm();
    f.call(gm, "SkipCameraAnim");
    f.call(gm, "ClickPause");
    EXPECT_EQ(f.engine.time().scale(), 0.0f);
    EXPECT_TRUE(gm.panelGamePaus->active_self());
    EXPECT_FALSE(gm.panelGamePlay->active_self());
    EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);
    EXPECT_FALSE(gm.music->is_playing());
    // Nothing moves while paused.
    const glm::vec3 at = f.player().position();
    // Sixty frames are still stepped, but with the time scale at 0 none of them may move the car,
    // hence the exact comparison.
    f.seconds(1);
    EXPECT_EQ(f.player().position(), at);
    f.call(gm, "clickResume");
    EXPECT_EQ(f.engine.time().scale(), 1.0f);
    EXPECT_FALSE(gm.panelGamePaus->active_self());
    EXPECT_TRUE(gm.panelGamePlay->active_self());
    EXPECT_TRUE(gm.music->is_playing());
    EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), music_vol.value_or(1.0f));
  }
}

TEST(ParkingLeave, RestartAndResetReloadTheLevelHomeGoesToTheMenuNextPlaysTheNextOne) {
  {
    ParkingFixture f;
    f.prefs.set_float(key::musicVol, 0.8f);
    f.start(7);
    f.call(f.gm(), "ClickPause");
    // Pausing has already silenced the sound, so it is raised by hand; the zero seen next can then
    // only come from the restart.
    f.engine.audio().set_master_volume(0.5f);
    f.call(f.gm(), "clickRestare");
    EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);  // silent until the reload's set-up
    EXPECT_EQ(f.engine.time().scale(), 1.0f);
    f.frames(2);
    EXPECT_EQ(f.engine.scenes().active_name(), "SampleScene 2");
    EXPECT_EQ(f.gm().level, 7);
    EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.8f);
  }
  {
    ParkingFixture f;
    f.start(7);
    // Reset, unlike restart, leaves the master volume alone, which a value that is saved nowhere
    // makes visible.
    f.engine.audio().set_master_volume(0.3f);
    f.call(f.gm(), "collected");
    f.call(f.gm(), "clickReset");
    EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.3f);
    f.frames(2);
    EXPECT_EQ(f.gm().c, 0);  // a new manager with fresh state
    EXPECT_EQ(f.gm().level, 7);
  }
  {
    ParkingFixture f;
    f.prefs.set_float(key::musicVol, 0.4f);
    f.start(7);
    f.call(f.gm(), "ClickPause");
    f.call(f.gm(), "clickHome");
    // Checked before the next frame: the saved volume and the running clock are back before the
    // menu takes over, or it would open silent and frozen.
    EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.4f);
    EXPECT_EQ(f.engine.time().scale(), 1.0f);
    f.frames(1);
    EXPECT_EQ(f.engine.scenes().active_name(), "MainMenu");
  }
  {
    ParkingFixture f;
    f.start(7);
    f.call(f.gm(), "GameCompleat");
    f.call(f.gm(), "clickNext");
    // The choice is saved first and the reloaded scene reads it, so level 8 wakes the entry at
    // index 7.
    EXPECT_EQ(f.prefs.get_int(key::Parking), 8);
    f.frames(2);
    EXPECT_EQ(f.gm().level, 8);
    EXPECT_TRUE(f.gm().levelGameobj.at(7)->active_self());
  }
}

TEST(ParkingSkip, AGrantedSkipUnlocksAndPlaysTheNextLevelWithoutPaying) {
  ParkingFixture f;
  f.prefs.set_int(key::LevelCompletedparking, 9);
  f.prefs.set_int(key::Cash, 70);
  f.start(9);
  f.call(f.gm(), "collected");
  f.call(f.gm(), "Gamefail");
  // Stopped on purpose, so that the skip has to set time running again itself.
  f.engine.time().set_scale(0.0f);
  f.call(f.gm(), "Skiped");
  EXPECT_EQ(f.engine.time().scale(), 1.0f);
  EXPECT_EQ(f.prefs.get_int(key::LevelCompletedparking), 10);
  EXPECT_EQ(f.prefs.get_int(key::Parking), 10);
  // The star picked up earlier is not paid out: Cash is added on completion, and a skip is not
  // one.
  EXPECT_EQ(f.prefs.get_int(key::Cash), 70);
  f.frames(2);
  EXPECT_EQ(f.gm().level, 10);
}

TEST(ParkingSkip, SkippingTheLastLevelGoesHomeAndKeepsItsNumber) {
  ParkingFixture f;
  f.prefs.set_int(key::LevelCompletedparking, 40);
  f.start(40);
  f.call(f.gm(), "Gamefail");
  f.call(f.gm(), "Skiped");
  // There is no level 41 to play, so both saved numbers stay at 40 and the menu is loaded instead.
  EXPECT_EQ(f.prefs.get_int(key::Parking), 40);
  EXPECT_EQ(f.prefs.get_int(key::LevelCompletedparking), 40);
  f.frames(1);
  EXPECT_EQ(f.engine.scenes().active_name(), "MainMenu");
}

// ---- the crash camera ----

TEST(ParkingCrashCamera, GlidesAboveTheObstacleUntilAnEndPanelShows) {
  ParkingFixture f;
  f.start(1);
  f.call(f.gm(), "SkipCameraAnim");
  Gamemanager& gm = f.gm();
  GameObject& cone = f.object("Level 1/Cone 1");
  // Sets by hand what a crash leaves behind, without the blinking and its timed failure, so that
  // the test decides when the end panel appears.
  gm.height = 5.0f;
  gm.NewTarget = cone;
  gm.gameOver = true;
  gm.DriveCam->get<ChaseCamera>()->set_enabled(false);
  GameObject& cam = *gm.RACam;
  const glm::vec3 aim = cone.position() + glm::vec3(0.0f, 5.0f, 0.0f);
  const float before = glm::length(aim - cam.position());
  f.frames(1);
  // One frame closes a frame time's share of the gap, and the view is on the cone.
  EXPECT_NEAR(glm::length(aim - cam.position()), before * (1.0f - 1.0f / 60.0f), 0.01f);
  EXPECT_GT(glm::dot(cam.forward(), glm::normalize(cone.position() - cam.position())), 0.999f);
  f.seconds(2);
  // Each frame leaves 59/60 of the gap, so after 121 frames about 13 percent of it remains, well
  // under the limit of 20.
  EXPECT_LT(glm::length(aim - cam.position()), before * 0.2f);
  f.call(gm, "Gamefail");
  const glm::vec3 held = cam.position();
  f.seconds(1);
  // Once the fail panel shows, the camera must stop dead, although the target and gameOver are
  // still set.
  EXPECT_EQ(cam.position(), held);
}

// ---- the engine start ----

// The start button, either pedal on screen, or a pedal key: each begins the same sequence, so the
// button goes at once and the car runs a second later. Nothing starts it during the fly-through.
TEST(ParkingEngineStart, TheStartButtonOrTheFirstPedalPressStartsTheEngine) {
  enum class How { button, go_pedal, brake_pedal, accelerate_key, brake_key };
  for (How how : {How::button, How::go_pedal, How::brake_pedal, How::accelerate_key, How::brake_key}) {
    SCOPED_TRACE(static_cast<int>(how));
    ParkingFixture f;
    f.start(1);
    VehicleController& car = *f.player().get<VehicleController>();
    f.engine.input().set(Action::accelerate, true);  // held over the flight: no start yet
    f.frames(3);
    // Let go before the flight ends, so that the press under test is the first one the play panel
    // sees.
    f.engine.input().set(Action::accelerate, false);
    EXPECT_FALSE(car.starting());
    f.call(f.gm(), "SkipCameraAnim");
    f.frames(1);
    Button& start = *f.gm().StartButton->get<Button>();
    ASSERT_TRUE(start.pressable());
    // The pedals are siblings of the start button, so its parent is where they are looked up by
    // name.
    GameObject& controls = *f.gm().StartButton->parent();
    auto pedal = [&](const char* name) -> Button& { return *controls.child(name)->get<Button>(); };
    switch (how) {
      case How::button: start.click(); break;
      case How::go_pedal: pedal("Accelerate").held = true; break;
      case How::brake_pedal: pedal("Brake").held = true; break;
      case How::accelerate_key: f.engine.input().set(Action::accelerate, true); break;
      case How::brake_key: f.engine.input().set(Action::brake, true); break;
    }
    // One frame is enough to hide the button and begin the sequence, but the engine must not run
    // yet; the 1.05 s that follows just covers the one second start.
    f.frames(1);
    EXPECT_FALSE(f.gm().StartButton->active_self());
    EXPECT_TRUE(car.starting());
    EXPECT_FALSE(car.engine_running);
    f.seconds(1.05);
    EXPECT_TRUE(car.engine_running);
  }
}

// ---- ads ----

struct ParkingAds : ::testing::Test {
  ParkingFixture f{true};
  // Refers into the engine owned by f, so it has to stay declared after f, as members are set up
  // in that order.
  adnet::AdNetworks& nets = *f.engine.system<adnet::AdNetworks>();
  // Counts journal lines that match in full. The journal runs on across scene loads, so the totals
  // in a test only grow.
  int shows(const std::string& what) const {
    int n = 0;
    for (const std::string& line : nets.journal()) n += line == "show " + what ? 1 : 0;
    return n;
  }
  bool large_banner() {
    // A missing manager or a banner that was never built counts as hidden.
    AdsManager* m = f.shared<AdsManagerShared>().Instance.get_if();
    return m && m->largebannerView && m->largebannerView->visible();
  }
  void begin(int level = 2) {
    f.start(level);
    f.seconds(0.5);
    f.call(f.gm(), "SkipCameraAnim");
  }
};

TEST_F(ParkingAds, PauseShowsTheLargeBannerAndResumeHidesIt) {
  begin();
  f.call(f.gm(), "ClickPause");
  f.frames(2);
  EXPECT_TRUE(large_banner());
  f.call(f.gm(), "clickResume");
  f.frames(2);
  EXPECT_FALSE(large_banner());
}

TEST_F(ParkingAds, FailureAndTheFirstCompletionShowAnInterstitialAndTheBanner) {
  begin();
  f.call(f.gm(), "Gamefail");
  f.seconds(1.5);
  EXPECT_EQ(shows("interstitial"), 1);
  EXPECT_TRUE(large_banner());
  // Takes the interstitial off the screen before the test goes on, so that the next one shown is a
  // new one.
  nets.screen().close(nets.screen().top()->id);
  f.call(f.gm(), "clickRestare");
  f.seconds(3);
  EXPECT_FALSE(large_banner());
  f.call(f.gm(), "GameCompleat");
  f.seconds(1.5);
  EXPECT_EQ(shows("interstitial"), 2);
  EXPECT_TRUE(large_banner());
  EXPECT_TRUE(f.gm().showads);
  nets.screen().close(nets.screen().top()->id);
  f.seconds(3);
  f.call(f.gm(), "GameCompleat");
  f.seconds(1.5);
  // The level was completed twice in the same scene, and showads was already set by the first
  // time, so the total stays at 2.
  EXPECT_EQ(shows("interstitial"), 2);
}

TEST_F(ParkingAds, TheSkipButtonAsksForTheParkingRewardAndShowAdSwapsTheBannerForAnInterstitial) {
  begin();
  f.call(f.gm(), "skipLevel");
  EXPECT_EQ(f.shared<AdsManagerShared>().Instance->count, 2);
  f.call(f.gm(), "ClickPause");
  f.frames(2);
  // Pausing is only the way to get the banner up. Without this check, its absence after showAD
  // would prove nothing.
  ASSERT_TRUE(large_banner());
  f.call(f.gm(), "showAD");
  f.frames(2);
  EXPECT_FALSE(large_banner());
}

}  // namespace
}  // namespace rc::testing
