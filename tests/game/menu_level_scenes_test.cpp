// The level scenes at the end of the menu's chain: the saved volumes they apply and the car they
// drive; and the handling tuning panel beside the test scene's car.
#include "game/core/saved_keys.hpp"
#include "game/menu/CarChange.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "menu_fixture.hpp"
#include "packages/vehicle/car_tuning.hpp"
#include "packages/vehicle/drive_controls.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc::testing {
namespace {

TEST(LevelVolumes, AMissingVolumeIsFullAndAStoredOneIsApplied) {
  struct Case {
    bool stored;
    float music, sound;
    float master_after, source_after;
  };
  // The last two cases store a 0 for one of the volumes: it must be applied as silence, not taken
  // for a missing key, which would give 1. music drives the master volume, sound the GameManager's
  // source.
  for (Case c : {Case{false, 0, 0, 1.0f, 1.0f}, Case{true, 0.4f, 0.0f, 0.4f, 0.0f}, Case{true, 0.0f, 0.7f, 0.0f, 0.7f}}) {
    GameFixture f;
    if (c.stored) {
      f.prefs.set_float(key::musicVol, c.music);
      f.prefs.set_float(key::CurVol, c.sound);
    }
    // Starts from 0.5, which no case expects, so a scene that leaves the master volume alone fails
    // in each case.
    f.engine.audio().set_master_volume(0.5f);
    f.load("SampleScene 1");
    f.frames(1);
    EXPECT_FLOAT_EQ(f.engine.audio().master_volume(), c.master_after);
    EXPECT_FLOAT_EQ(f.object("GameManager").need<AudioSource>().volume, c.source_after);
    EXPECT_EQ(f.prefs.has_key(key::musicVol), c.stored) << "a missing volume is not written";
  }
}

TEST(Tuning, ShowsAndNudgesTheHighSpeedSteeringWithNoLimitAndStoresNothing) {
  GameFixture f;
  f.load("TestScene");
  f.frames(1);
  CarChange& t = f.only<CarChange>();
  CarTuning& tuning = t.vehicle->tuning;
  const float angle = car_preset(0).high_speed_steer_angle;
  const float speed = car_preset(0).high_speed_steer_speed;
  EXPECT_EQ(t.txt1->text, decimal_text(angle));
  EXPECT_EQ(t.txt2->text, decimal_text(speed));
  f.call(t, "increasesteerangle");
  f.call(t, "increasemaxspeed");
  f.call(t, "increasemaxspeed");
  f.frames(1);
  EXPECT_FLOAT_EQ(tuning.high_speed_steer_angle, angle + 0.5f);
  EXPECT_FLOAT_EQ(tuning.high_speed_steer_speed, speed + 2.0f);
  EXPECT_EQ(t.txt1->text, decimal_text(angle + 0.5f));
  // Enough presses to pass zero from angle + 0.5, counting 0.5 a press: for an angle of 10 that is
  // 24 presses, 12 in all, ending at -1.5.
  for (int k = 0; k < 2 * static_cast<int>(angle) + 4; ++k) f.call(t, "decreasesteerangle");
  f.call(t, "decreasemaxspeed");
  f.frames(1);
  EXPECT_LT(tuning.high_speed_steer_angle, 0.0f) << "no lower limit";
  EXPECT_FLOAT_EQ(tuning.high_speed_steer_speed, speed + 1.0f);
  f.load("TestScene");
  f.frames(1);
  // The panel is looked up again because t and tuning belong to the scene before the reload.
  EXPECT_FLOAT_EQ(f.only<CarChange>().vehicle->tuning.high_speed_steer_angle, angle) << "nothing is stored";
}

TEST(Tuning, ChangeSwitchesBetweenTheTwoCarsAndDoesNothingWhenNeitherIsShown) {
  GameFixture f;
  f.load("TestScene");
  f.frames(1);
  CarChange& t = f.only<CarChange>();
  GameObject& a = t.carA.get();
  GameObject& b = t.carB.get();
  ASSERT_TRUE(a.active_self());
  ASSERT_FALSE(b.active_self());
  f.call(t, "change");
  EXPECT_FALSE(a.active_self());
  EXPECT_TRUE(b.active_self());
  f.call(t, "change");
  EXPECT_TRUE(a.active_self());
  EXPECT_FALSE(b.active_self());
  // With both cars hidden there is none to switch from, so change must not bring either one back.
  a.set_active(false);
  f.call(t, "change");
  EXPECT_FALSE(a.active_self());
  EXPECT_FALSE(b.active_self());
}

// Zeros go only after the decimal point: 10.0 becomes 10, but 110 keeps its last digit.
TEST(Tuning, DecimalTextIsShort) {
  EXPECT_EQ(decimal_text(10.0f), "10");
  EXPECT_EQ(decimal_text(10.5f), "10.5");
  EXPECT_EQ(decimal_text(-0.5f), "-0.5");
  EXPECT_EQ(decimal_text(110.0f), "110");
}

TEST(LevelScenes, TheChosenCarIsTheOneDrivenEvenWhenTheStoredIndexIsOdd) {
  for (int stored : {0, 2, 9, -4}) {
    GameFixture f;
    f.prefs.set_int(key::Level, 1);
    f.prefs.set_int(key::Cars, stored);
    f.load("SampleScene 1");
    f.frames(1);
    // Clamps to the nearest car, so 9 gives the third and -4 the first. The menu differs: there a
    // saved 7 shows the first car.
    const int expected = stored < 0 ? 0 : (stored > 2 ? 2 : stored);
    for (int car = 0; car < 3; ++car)
      EXPECT_EQ(f.object("Car " + std::to_string(car + 1)).active_self(), car == expected) << stored;
    // Ties the driving controls to the chosen car, as an active model alone would not show which
    // vehicle they steer.
    EXPECT_EQ(f.object("drive_Canvas").need<DriveControls>().vehicle->tuning.name, car_preset(expected).name) << stored;
  }
}

}  // namespace
}  // namespace rc::testing
