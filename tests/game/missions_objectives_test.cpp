// The first objective scripts in the mission scene: the two-leg drive, the end point, and the
// ambulance pickup with its cutscene, skipped or watched to the end.
#include "engine/physics/collider.hpp"
#include "game/missions/Cutscen.hpp"
#include "game/missions/EndPointLevel3.hpp"
#include "game/missions/Level6.hpp"
#include "game/missions/pickupAmbulanceLevel.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

// Reads each canvas's own flag, so a false result only means that at least one of the two is off,
// not that both are.
bool controls_shown(GameManager& gm) { return gm.hud_Canvas->active_self() && gm.drive_Canvas->active_self(); }

// The levels won by driving through the start point and then the end point.
class EveryMission : public ::testing::TestWithParam<int> {};

// Goes through the whole level by physics: the car is placed on each goal and a few frames are
// run, instead of calling the scripts' trigger methods. The end point has to be off until the
// start has been passed, which is why its state is checked both before and after the first warp.
TEST_P(EveryMission, CompletesThroughItsStartAndEndPoints) {
  const int level = GetParam();
  MissionFixture f;
  // The saved progress is set to the level being driven so that the win has something to advance:
  // level 4 goes in as 4 and must come out as 5.
  f.prefs.set_int(key::LevelCompleted, level);
  f.drive(level);
  GameObject& start = f.level_object(level, "StartPoint");
  GameObject& end = f.level_object(level, "EndPoint");
  ASSERT_TRUE(start.active_in_hierarchy());
  ASSERT_FALSE(end.active_self());
  f.warp_to(start);
  f.frames(3);
  // The lookup may give null, so a level without this object goes straight on. Where a cutscene is
  // running it is skipped, because the end point is expected to be open without waiting for the
  // clip.
  if (GameObject* cut = f.engine.find("Levels/Level " + std::to_string(level) + "/CrashSite/Cutscene"); cut && cut->active_self())
    f.call(*cut->get<Cutscen>(), "skip");
  EXPECT_FALSE(start.active_self());
  ASSERT_TRUE(end.active_self());
  EXPECT_FALSE(f.player().need<Rigidbody>().is_kinematic());
  f.warp_to(end);
  f.frames(3);
  GameManager& gm = f.gm();
  EXPECT_TRUE(gm.CompletePanel->active_self());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
  EXPECT_EQ(f.prefs.get_int(key::LevelCompleted), std::min(level + 1, 10));
  EXPECT_TRUE(f.player().need<Rigidbody>().is_kinematic()) << "the end point holds the car";
  EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Missions, EveryMission, ::testing::Values(1, 4, 6));

TEST(Objectives, OnlyThePlayerCarTriggersThem) {
  MissionFixture f;
  f.drive(2);
  GameObject& start = f.level_object(2, "StartPoint");
  GameObject& end = f.level_object(2, "EndPoint");
  // Opened by hand, since a closed end point would ignore the stranger for the wrong reason.
  end.set_active(true);
  for (GameObject* goal : {&start, &end}) {
    GameObject& box = f.engine.create("Stranger");
    // The body is a real dynamic one with a collider, so it overlaps the goal just as a car would.
    // Only its tag and identity set it apart from the player.
    box.tag = "Enemy";
    box.add<Rigidbody>(RigidbodyDef{.mass = 500.0f});
    box.add<BoxCollider>(glm::vec3(2.0f));
    box.set_position(goal->position() + glm::vec3(0.0f, 1.0f, 0.0f));
  }
  f.frames(5);
  EXPECT_TRUE(start.active_self());
  EXPECT_FALSE(f.gm().CompletePanel->active_self());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 0);
}

// ---- the ambulance pickup ----

struct Pickup : ::testing::Test {
  // Each test starts with the car already inside the pickup and the cutscene running. The
  // accessors look objects up by path on every call, and that works for inactive ones too, as the
  // end point is fetched while it is still off.
  MissionFixture f;
  GameObject* traffic = nullptr;
  GameObject* parked = nullptr;
  void SetUp() override {
    f.drive(1);
    // Another vehicle on the road, and one that was never there.
    traffic = &f.engine.create("Traffic car");
    traffic->tag = "Vehicle";
    parked = &f.engine.create("Parked car");
    parked->tag = "Vehicle";
    // Switched off before the car reaches the pickup, so that a hand-back which simply turned on
    // all vehicles would show up.
    parked->set_active(false);
    f.seconds(1.5);  // the start's fade-in is over
    f.warp_to(start());
    f.frames(3);
  }
  GameManager& gm() { return f.gm(); }
  pickupAmbulanceLevel& pickup() { return *start().get<pickupAmbulanceLevel>(); }
  GameObject& start() { return f.level_object(1, "StartPoint"); }
  GameObject& end() { return f.level_object(1, "EndPoint"); }
  GameObject& cutscene() { return f.level_object(1, "CrashSite/Cutscene"); }
  GameObject& injured() { return f.level_object(1, "CrashSite/Injured"); }
  Rigidbody& body() { return f.player().need<Rigidbody>(); }
};

// Each case gets its own scene, because the first entry uses the pickup up. The offsets run from
// 9.5 m left to 4.5 m right of the lane centre.
TEST(PickupSpot, ACarAnywhereAcrossTheStreetOrItsPavementsStopsAtTheCrashSite) {
  struct Case {
    const char* what;
    float aside;  // metres to the right of the crash site's lane centre
    bool reversed;
  };
  const Case cases[] = {{"own lane", 0.0f, false}, {"other lane", -5.0f, false}, {"other lane, coming the other way", -5.0f, true},
                        {"by the far kerb", -7.0f, false}, {"on the pavement by the wreck", 4.5f, false},
                        {"on the far pavement", -9.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MissionFixture f;
    f.drive(1);
    f.seconds(1.5);
    GameObject& start = f.level_object(1, "StartPoint");
    const glm::vec3 right = start.right();
    // A half turn about the vertical axis. The sideways offset is taken from the start's own
    // right, not the car's, so a reversed car at -5 stands in the same place as the forward one.
    const glm::quat facing = c.reversed ? start.rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) : start.rotation();
    f.player().need<Rigidbody>().teleport(start.position() + right * c.aside + glm::vec3(0.0f, 0.6f, 0.0f), facing);
    f.frames(3);
    EXPECT_TRUE(f.level_object(1, "CrashSite/Cutscene").active_self());
  }
}

TEST(PickupSpot, TheHospitalTakesACarOnEitherPavement) {
  for (const float aside : {4.5f, -9.5f}) {
    SCOPED_TRACE(aside);
    MissionFixture f;
    f.drive(1);
    f.seconds(1.5);
    // The pickup is passed over by switching the two goals by hand, so only the hospital's trigger
    // decides the result.
    f.level_object(1, "StartPoint").set_active(false);
    GameObject& end = f.level_object(1, "EndPoint");
    end.set_active(true);
    f.player().need<Rigidbody>().teleport(end.position() + end.right() * aside + glm::vec3(0.0f, 0.6f, 0.0f), end.rotation());
    f.frames(3);
    EXPECT_TRUE(f.gm().CompletePanel->active_self());
  }
}

// The prisoner transport's court and prison and the bus terminal take a car on either pavement
// beside the gate, as the ambulance's stops do: passing the gate there is arriving.
TEST(DriveStops, TheCourtThePrisonAndTheTerminalTakeACarOnEitherPavement) {
  struct Case {
    int level;
    const char* stop;
    float aside;  // metres to the right of the stop's lane centre
  };
  const Case cases[] = {{6, "StartPoint", 4.5f}, {6, "StartPoint", -9.5f}, {6, "EndPoint", 4.5f},
                        {6, "EndPoint", -9.5f},  {2, "EndPoint", 4.5f},    {2, "EndPoint", -9.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.stop + " " + std::to_string(c.aside));
    MissionFixture f;
    f.drive(c.level);
    f.seconds(1.5);
    GameObject& stop = f.level_object(c.level, c.stop);
    // An end point is closed when the level begins, so its cases must open it first. The start
    // point cases use the level as it loads.
    if (std::string(c.stop) == "EndPoint") {
      f.level_object(c.level, "StartPoint").set_active(false);
      stop.set_active(true);
    }
    f.player().need<Rigidbody>().teleport(stop.position() + stop.right() * c.aside + glm::vec3(0.0f, 0.6f, 0.0f), stop.rotation());
    f.frames(3);
    // The two stops report differently: an end point completes the level, while a start point
    // switches itself off.
    if (std::string(c.stop) == "EndPoint") EXPECT_TRUE(f.gm().CompletePanel->active_self());
    else EXPECT_FALSE(stop.active_self()) << "the prisoner collected";
  }
}

// The car's release and the level's moving on are two separate moments, the first timed by the
// cutscene's clip and the second by the pickup's own, longer one. The checks are placed on either
// side of each.
TEST_F(Pickup, TheCutsceneHoldsTheCarForItsClipAndTheLevelMovesOnAfterIt) {
  EXPECT_TRUE(cutscene().active_self());
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(controls_shown(gm()));
  EXPECT_FALSE(traffic->active_self());
  Cutscen& scene = *cutscene().get<Cutscen>();
  ASSERT_GE(pickup().anim.length, scene.anim.length + 0.1f) << "the hand-over must wait for the cutscene's end";
  // With a clip of 6 s the checks fall at 5.9 s, still held, and then at 6.02 s, released, not
  // counting the few frames that SetUp has already run.
  f.seconds(scene.anim.length - 0.1);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(controls_shown(gm()));
  f.seconds(0.12);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(controls_shown(gm()));
  EXPECT_TRUE(gm().FadeinScreen->active_self());
  // Brings the total to 0.07 s past the pickup's own length: the clip less 0.1, plus 0.12, plus
  // the difference and 0.05.
  f.seconds(pickup().anim.length - scene.anim.length + 0.05);
  EXPECT_TRUE(end().active_self());
  EXPECT_FALSE(start().active_self());
  EXPECT_FALSE(injured().active_self());
  EXPECT_TRUE(traffic->active_self());
  EXPECT_FALSE(parked->active_self()) << "only what the pickup hid comes back";
  EXPECT_FALSE(pickup().hand_over_pending());
}

TEST_F(Pickup, SkippingHandsBackAndMovesTheLevelOnAtOnce) {
  f.seconds(1.0);
  // The real button is clicked, not the skip method called, so the button's wiring is tested as
  // well.
  Button& skip = *cutscene().child("CutsceneCanvas/BottomBar/Skip")->get<Button>();
  ASSERT_TRUE(skip.pressable());
  skip.click();
  EXPECT_FALSE(cutscene().active_self());
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(controls_shown(gm()));
  EXPECT_TRUE(gm().FadeinScreen->active_self());
  EXPECT_TRUE(end().active_self());
  EXPECT_FALSE(start().active_self()) << "no start point left to freeze the car again";
  EXPECT_FALSE(injured().active_self());
  EXPECT_TRUE(traffic->active_self());
  // Nothing runs again when the clip's time would have been up.
  f.seconds(2.0);
  // The canvas is turned off as a tripwire: a leftover timer that ran the hand-back a second time
  // would turn it on again during the next 6 s.
  gm().hud_Canvas->set_active(false);
  f.seconds(6.0);
  EXPECT_FALSE(gm().hud_Canvas->active_self());
  EXPECT_FALSE(body().is_kinematic());
  f.warp_to(end());
  f.frames(3);
  EXPECT_TRUE(gm().CompletePanel->active_self());
}

TEST_F(Pickup, PausingHoldsTheCutscene) {
  f.call(gm(), "onPause");
  f.seconds(10.0);
  EXPECT_TRUE(cutscene().active_self());
  EXPECT_TRUE(body().is_kinematic());
  f.call(gm(), "onResume");
  // The extra half second must also cover the gap between the cutscene's end and the pickup's
  // hand-over, since the end point is expected to be open by then.
  f.seconds(cutscene().get<Cutscen>()->anim.length + 0.5);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(end().active_self());
}

}  // namespace
}  // namespace rc::testing
