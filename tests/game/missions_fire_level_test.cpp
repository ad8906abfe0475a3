// Level 3's fire as the player meets it: a shopfront and the car crashed into it burn as one
// fire. Wherever the hose points, the level never ends while a flame still burns.
#include "engine/particles.hpp"
#include "engine/ui.hpp"
#include "game/missions/FireFighter.hpp"
#include "game/missions/HoseControls.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

TEST(FireLevel, EndsOnlyOnceEveryFlameIsOut) {
  struct Case {
    const char* aim;
    float yaw;        // degrees right of the car's forward
    double ends_at;   // seconds after the water is turned on; 0: never
  };
  for (const Case c : {Case{"the wreck ahead", 20.0f, 5.0}, Case{"the shopfront", 90.0f, 7.0},
                       Case{"across the street", -90.0f, 0.0}}) {
    SCOPED_TRACE(c.aim);
    MissionFixture f;
    f.prefs.set_int(key::LevelCompleted, 3);
    f.drive(3);
    f.warp_to(f.level_object(3, "StartPoint"));
    f.frames(3);
    f.warp_to(f.level_object(3, "EndPoint"));
    f.frames(3);
    GameManager& gm = f.gm();
    HoseControls& hose = gm.hud_Canvas->child("HoseControls 3")->need<HoseControls>();
    ASSERT_TRUE(hose.object().active_self());
    FireFighter& fire = f.level_object(3, "Fire").need<FireFighter>();
    hose.yaw = c.yaw;
    f.call(hose, "spray");
    double ended = 0.0;
    for (int frame = 1; frame <= 60 * 9 && ended == 0.0; ++frame) {
      f.frames(1);
      if (!gm.CompletePanel->active_self()) continue;
      ended = frame / 60.0;
      EXPECT_FALSE(fire.p->emitting || fire.p1->emitting || fire.p2->emitting) << "a flame burns at the end";
    }
    EXPECT_NEAR(ended, c.ends_at, 0.1);
    EXPECT_EQ(f.prefs.get_int(key::Cash), c.ends_at > 0.0 ? 200 : 0);
    if (c.ends_at == 0.0) {
      EXPECT_TRUE(fire.p->emitting && fire.p2->emitting);
    }
  }
}

// A pause at the hose gives the hose back, not the car: Resume shows the driving canvas again,
// but the widgets the stop hid stay hidden and the keys still do not drive.
TEST(FireLevel, APauseAtTheHoseLeavesTheCarWithTheHose) {
  MissionFixture f;
  f.prefs.set_int(key::LevelCompleted, 3);
  f.drive(3);
  f.warp_to(f.level_object(3, "StartPoint"));
  f.frames(3);
  f.warp_to(f.level_object(3, "EndPoint"));
  f.frames(30);
  GameManager& gm = f.gm();
  GameObject& hose = *gm.hud_Canvas->child("HoseControls 3");
  ASSERT_NE(gm.drive_Canvas->child("Controls"), nullptr);
  GameObject& widgets = *gm.drive_Canvas->child("Controls");
  ASSERT_TRUE(hose.active_self());
  EXPECT_FALSE(widgets.active_in_hierarchy());
  // The fire burns where the horn and zoom buttons stand: they are out of its way.
  EXPECT_FALSE(gm.hud_Canvas->child("Horn")->active_self());
  EXPECT_FALSE(gm.hud_Canvas->child("Minimap/Zoom")->active_self());
  f.call(gm, "onPause");
  f.frames(2);
  f.call(gm, "onResume");
  f.frames(2);
  EXPECT_TRUE(gm.drive_Canvas->active_self());
  EXPECT_FALSE(widgets.active_in_hierarchy());
  EXPECT_TRUE(hose.active_self());
  const glm::vec3 at = f.player().position();
  f.engine.input().set(Action::accelerate, true);
  f.frames(120);
  f.engine.input().set(Action::accelerate, false);
  EXPECT_LT(glm::distance(f.player().position(), at), 0.5f);
}

// The hose as a driver meets it: the accelerator still down from the drive in does not lift the
// nozzle until it is let go, the spray button says what it does, and a pause does not leave the
// water off.
TEST(FireLevel, TheHoseTakesOverFromTheDriveWithoutSurprises) {
  MissionFixture f;
  f.prefs.set_int(key::LevelCompleted, 3);
  f.drive(3);
  f.warp_to(f.level_object(3, "StartPoint"));
  f.frames(3);
  f.engine.input().set(Action::accelerate, true);
  f.warp_to(f.level_object(3, "EndPoint"));
  f.frames(3);
  GameManager& gm = f.gm();
  HoseControls& hose = gm.hud_Canvas->child("HoseControls 3")->need<HoseControls>();
  ASSERT_TRUE(hose.object().active_self());
  const float pitch = hose.pitch;
  f.frames(30);
  EXPECT_EQ(hose.pitch, pitch) << "aimed by a key held from driving";
  f.engine.input().set(Action::accelerate, false);
  f.frames(2);
  f.engine.input().set(Action::accelerate, true);
  f.frames(6);
  f.engine.input().set(Action::accelerate, false);
  EXPECT_GT(hose.pitch, pitch) << "a fresh press aims";

  Button& button = *hose.object().child("Spray")->get<Button>();
  EXPECT_EQ(button.label, "SPRAY");
  f.call(hose, "spray");
  EXPECT_EQ(button.label, "STOP");
  f.call(gm, "onPause");
  f.frames(2);
  EXPECT_FALSE(hose.spraying);
  f.call(gm, "onResume");
  f.frames(2);
  EXPECT_TRUE(hose.spraying);
  EXPECT_TRUE(hose.jet->active_self());
  EXPECT_EQ(button.label, "STOP");
  f.call(hose, "spray");
  EXPECT_EQ(button.label, "SPRAY");
}

}  // namespace
}  // namespace rc::testing
