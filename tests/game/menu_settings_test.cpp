// Settings: the volume controls and their flushes, the quality toggles and the steering marks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/core/saved_keys.hpp"
#include "game/menu/settings.hpp"
#include "menu_fixture.hpp"

namespace rc::testing {
namespace {

// Opens the menu scene over a preference store and checks what its settings controls show, what
// they write and when. A test presets keys if it needs them, calls open() to start the panel's
// controls, then moves a slider, sets a toggle or calls a named operation. Stepping frames lets
// the controls store their values, and the test reads back the store, the audio or the quality
// level. The kill and idle tests use a real directory, because they judge the file on disk.
struct Settings : GameFixture {
  using GameFixture::GameFixture;
  GameObject& panel() { return object("MenuCanvas/SettingsPanel"); }
  // The panel is shown only after the scene has run a frame, and the controls inside it start
  // during the second one. Keys a test wants them to find must be set before this call.
  void open() {
    load("MainMenu");
    frames(1);
    panel().set_active(true);
    frames(1);
  }
  musiccontrol& music() { return only<musiccontrol>(); }
  soundcontrol& sound() { return only<soundcontrol>(); }
};

// The process id keeps test runs side by side out of each other's way. Ids are reused, so whatever
// an earlier process left under the same name is removed first. The directory itself is not
// created here, and the caller deletes it at the end.
std::filesystem::path fresh_dir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("roadcall-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(Volume, NothingIsWrittenUntilTheControlsFirstStart) {
  Settings f;
  f.load("MainMenu");
  f.frames(30);
  EXPECT_FALSE(f.prefs.has_key(key::musicVol));
  EXPECT_FALSE(f.prefs.has_key(key::CurVol));
  EXPECT_FLOAT_EQ(level_volume(f.prefs, key::musicVol), 1.0f) << "level scenes read a missing volume as full";
  EXPECT_FALSE(f.prefs.has_key(key::musicVol)) << "and write nothing";
}

TEST(Volume, FirstStartWritesFullVolumeAndShowsItOnBothSliders) {
  Settings f;
  f.open();
  EXPECT_FLOAT_EQ(f.prefs.get_float(key::musicVol), 1.0f);
  EXPECT_FLOAT_EQ(f.prefs.get_float(key::CurVol), 1.0f);
  EXPECT_FLOAT_EQ(f.music().sliderr->value(), 1.0f);
  EXPECT_FLOAT_EQ(f.sound().slider->value(), 1.0f);
}

TEST(Volume, StoredVolumesAreShownAndNotOverwritten) {
  Settings f;
  f.prefs.set_float(key::musicVol, 0.3f);
  // Zero tells a stored silence from a missing key: a control that took 0 for missing would write
  // 1 over it.
  f.prefs.set_float(key::CurVol, 0.0f);
  f.open();
  EXPECT_FLOAT_EQ(f.music().src->volume, 0.3f);
  EXPECT_FLOAT_EQ(f.music().sliderr->value(), 0.3f);
  EXPECT_FLOAT_EQ(f.sound().slider->value(), 0.0f);
  EXPECT_FLOAT_EQ(f.prefs.get_float(key::CurVol), 0.0f);
}

TEST(Volume, TheMasterFollowsTheMusicSliderOneFrameBehind) {
  Settings f;
  f.open();
  f.music().sliderr->set_value(0.5f);
  EXPECT_FLOAT_EQ(f.music().src->volume, 0.5f);
  EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 1.0f) << "the key still holds last frame's value";
  f.frames(1);
  EXPECT_FLOAT_EQ(f.prefs.get_float(key::musicVol), 0.5f);
  // By now the key holds 0.5, so this move to 0.2 brings the master to 0.5, not to 0.2.
  f.music().sliderr->set_value(0.2f);
  EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 0.5f);
}

TEST(Volume, TheSoundSliderSetsItsSourceAndNeverTheMaster) {
  Settings f;
  f.open();
  f.sound().slider->set_value(0.25f);
  f.frames(1);
  EXPECT_FLOAT_EQ(f.sound().src->volume, 0.25f);
  EXPECT_FLOAT_EQ(f.prefs.get_float(key::CurVol), 0.25f);
  EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), 1.0f);
}

TEST(Volume, AChangedVolumeIsOnDiskBeforeTheNextFrameEnds) {
  // A killed process runs no exit code: only what the controls flushed survives.
  const auto dir = fresh_dir("volume-kill");
  // Forked before this test builds an engine, so the child makes its own, and the parent opens the
  // store only once the child is gone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      Settings f(at_time(2026, 3, 10), dir);
      f.engine.prefs_flush_interval = 1e9f;  // no timer flush to hide a missing one
      f.open();
      f.music().sliderr->set_value(0.25f);
      f.sound().slider->set_value(0.75f);
      f.frames(1);
      ::kill(::getpid(), SIGKILL);
    }
    // Reached only if the kill did not take. _Exit skips the exit handlers inherited from the
    // parent, and a plain exit fails the signal check below.
    std::_Exit(3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was meant to die by SIGKILL";
  Log log;
  log.set_quiet(true);
  // A second store on the same directory can know the values only from disk.
  Prefs reloaded(dir, log);
  EXPECT_FLOAT_EQ(reloaded.get_float(key::musicVol), 0.25f);
  EXPECT_FLOAT_EQ(reloaded.get_float(key::CurVol), 0.75f);
  std::filesystem::remove_all(dir);
}

TEST(Volume, AnUnchangedStoreIsNotWrittenAgain) {
  const auto dir = fresh_dir("volume-idle");
  Settings f(at_time(2026, 3, 10), dir);
  f.open();
  f.frames(2);
  const auto file = f.prefs.file_path();
  const auto written = std::filesystem::last_write_time(file);
  // Moved an hour back, the file time shows any rewrite, even where the file system keeps times
  // too coarsely to tell two quick writes apart.
  std::filesystem::last_write_time(file, written - std::chrono::hours(1));
  f.frames(30);
  EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));
  std::filesystem::remove_all(dir);
}

TEST(Volume, AControlWithoutItsAudioSourceFailsAloneAndTheMenuGoesOn) {
  Settings f;
  f.load("MainMenu");
  f.frames(1);
  GameObject& probe = f.engine.create("Lonely");
  probe.add<musiccontrol>().sliderr = &f.object("MenuCanvas/SettingsPanel/Card/MusicSlider").need<Slider>();
  f.frames(2);
  EXPECT_TRUE(f.logged("musiccontrol.on_start"));
  EXPECT_NE(f.shared<guiShared>().instance.get_if(), nullptr);
}

struct QualityCase {
  int stored;
  bool low, medium, high;
  int engine_level;  // -1: unchanged
};

class Quality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(Quality, TheStoredChoiceSetsTheTogglesAndTheEnginesLevel) {
  const QualityCase& c = GetParam();
  Settings f;
  f.prefs.set_int(key::quality, c.stored);
  // Starting from 1, a stored 0 or 2 has to move the level, and an odd value has to leave this 1
  // as it is.
  f.engine.quality().set_level(1);
  f.load("MainMenu");
  f.frames(1);
  gui& m = f.shared<guiShared>().instance.get();
  EXPECT_EQ(m.gualitylow->is_on(), c.low);
  EXPECT_EQ(m.gualitymedium->is_on(), c.medium);
  EXPECT_EQ(m.gualityhigh->is_on(), c.high);
  EXPECT_EQ(f.engine.quality().level(), c.engine_level < 0 ? 1 : c.engine_level);
  EXPECT_EQ(f.prefs.get_int(key::quality), c.stored) << "an odd value is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Stored, Quality,
                         ::testing::Values(QualityCase{0, true, false, false, 0}, QualityCase{1, false, true, false, 1},
                                           QualityCase{2, false, false, true, 2},
                                           QualityCase{7, false, false, false, -1},
                                           QualityCase{-1, false, false, false, -1}));

TEST(Quality, EachOperationWritesItsChoiceAndSwitchesTheLevel) {
  Settings f;
  f.open();
  gui& m = f.shared<guiShared>().instance.get();
  // Each choice differs from the one before it in the list, and the last is 0, so the tap on
  // medium that follows is a change again.
  const std::pair<const char*, int> ops[] = {{"qualitysettingmedium", 1}, {"qualitysettinghigh", 2}, {"qualitysettinglow", 0}};
  for (auto [op, choice] : ops) {
    f.call(m, op);
    EXPECT_EQ(f.prefs.get_int(key::quality), choice);
    EXPECT_EQ(f.engine.quality().level(), choice);
  }
  m.gualitymedium->set_on(true);  // a tap on the toggle
  EXPECT_EQ(f.prefs.get_int(key::quality), 1);
  EXPECT_FALSE(m.gualitylow->is_on());
}

TEST(Steering, TheMarksFollowTheStoredChoiceAndTheButtons) {
  Settings f;
  f.open();
  Carcontrol& c = f.only<Carcontrol>();
  EXPECT_FALSE(c.steeringselect->active_self()) << "none chosen: the scene's marks";
  EXPECT_TRUE(c.arrowselect->active_self());
  f.call(c, "buttontrue");
  EXPECT_EQ(f.prefs.get_int(key::control), 1);
  EXPECT_TRUE(c.steeringselect->active_self());
  EXPECT_FALSE(c.arrowselect->active_self());
  f.call(c, "arrowtrue");
  // Opening again loads the scene anew, so the control is looked up again: c came from the scene
  // before.
  f.open();
  Carcontrol& again = f.only<Carcontrol>();
  EXPECT_EQ(f.prefs.get_int(key::control), 2);
  EXPECT_TRUE(again.arrowselect->active_self());
  EXPECT_FALSE(again.steeringselect->active_self());
  f.prefs.set_int(key::control, 1);  // another writer: the marks follow every frame
  f.frames(1);
  EXPECT_TRUE(again.steeringselect->active_self());
}

}  // namespace
}  // namespace rc::testing
