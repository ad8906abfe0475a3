// The checkpoint course and the fill zone of the rally.
#include "game/missions/checkpoints.hpp"
#include "game/missions/gasfill.hpp"
#include "tests/game/mission_fixture.hpp"

#include <glm/geometric.hpp>

#include "content/city.hpp"

namespace rc::testing {
namespace {

// Exercises the rally of level 10: a chain of gates that open one another, the counter they share,
// and the fuel zone at the end. The Course and FillZone tests start that level, add small parts of
// their own and call the trigger handlers directly; RallyCounter warps the car through the scene's
// own gates instead. The counter lives in the session, not in a gate, so it outlasts a scene and
// has to be set back to 6 for each course.
struct Course : ::testing::Test {
  MissionFixture f;
  std::vector<GameObject*> gates;
  GameObject* display = nullptr;
  Text* label = nullptr;
  GameObject* after = nullptr;
  // Call it after drive(10), since starting that level sets the counter the first gate shows. The
  // closing frame runs gate 1's start, which turns the display on; the later gates are inactive by
  // then and start only when opened.
  void build(int count) {
    display = &f.engine.create("CheckpointText");
    display->set_active(false);
    label = &f.engine.create("Label").add<Text>();
    after = &f.engine.create("FillZone");
    after->set_active(false);
    // All gates exist before any is wired, because each one points to the next.
    for (int i = 0; i < count; ++i) gates.push_back(&f.engine.create("Gate " + std::to_string(i + 1)));
    for (int i = 0; i < count; ++i) {
      checkpoints& gate = gates[static_cast<std::size_t>(i)]->add<checkpoints>();
      gate.nextopen = i + 1 < count ? gates[static_cast<std::size_t>(i + 1)] : after;
      gate.checkpoint_text = display;
      gate.text = label;
      gate.source = &gates[static_cast<std::size_t>(i)]->add<AudioSource>();
      if (i > 0) gates[static_cast<std::size_t>(i)]->set_active(false);
    }
    f.frames(1);
  }
  int& no() { return f.engine.session().get<checkpointsShared>().no; }
};

TEST_F(Course, SevenGatesCountSixDownToNoneAndTheSeventhHidesTheCounter) {
  f.drive(10);
  build(7);
  EXPECT_TRUE(display->active_self());
  EXPECT_EQ(label->text, "6");
  const char* shown[] = {"5", "4", "3", "2", "1", "0"};
  for (int i = 0; i < 6; ++i) {
    gates[static_cast<std::size_t>(i)]->get<checkpoints>()->on_trigger_enter(f.player());
    f.frames(1);
    EXPECT_EQ(label->text, shown[i]);
    EXPECT_FALSE(gates[static_cast<std::size_t>(i)]->active_self()) << "a gate counts once";
    EXPECT_TRUE(gates[static_cast<std::size_t>(i + 1)]->active_self());
    EXPECT_TRUE(display->active_self());
  }
  gates[6]->get<checkpoints>()->on_trigger_enter(f.player());
  EXPECT_FALSE(display->active_self());
  EXPECT_TRUE(after->active_self()) << "the last gate opens the fill zone";
  EXPECT_EQ(no(), 6) << "armed for the next course";
  EXPECT_TRUE(f.logged("6"));
}

// On the rally's own plate the shared counter reads true at every gate: the gate ahead, then as
// many more as it says.
TEST(RallyCounter, ReadsTheGateAheadAndThenTheRestAtEveryGate) {
  MissionFixture f;
  f.drive(10);
  const GameObject& plate = f.object("hud_Canvas/Counters/Checkpoints/Plate");
  auto reads = [&] {
    std::string line;
    for (const char* part : {"Caption", "Count", "More"}) line += (line.empty() ? "" : " ") + plate.child(part)->need<Text>().text;
    return line;
  };
  for (int g = 1; g <= 7; ++g) {
    SCOPED_TRACE(g);
    int standing = 0;  // the gate ahead and those after it
    // Gates are counted by their component: at gate 1 seven stand, so the plate must say 6 more;
    // at gate 7 one stands, so it must say 0.
    for (int k = g; k <= 7; ++k) standing += f.level_object(10, "Gate " + std::to_string(k)).get<checkpoints>() ? 1 : 0;
    EXPECT_TRUE(plate.active_in_hierarchy());
    EXPECT_EQ(reads(), "NEXT GATE, THEN " + std::to_string(standing - 1) + " MORE");
    GameObject& gate = f.level_object(10, "Gate " + std::to_string(g));
    ASSERT_TRUE(gate.active_self()) << "the gate ahead is the one open";
    f.warp_to(gate);
    f.frames(3);
  }
  EXPECT_FALSE(plate.active_in_hierarchy()) << "the last gate hides the counter";
}

TEST_F(Course, OtherCollidersDoNotCount) {
  f.drive(10);
  build(2);
  GameObject& rival = f.engine.create("Rival");
  rival.tag = "Enemy";
  gates[0]->get<checkpoints>()->on_trigger_enter(rival);
  EXPECT_EQ(no(), 6);
  EXPECT_TRUE(gates[0]->active_self());
}

// The session outlives both the trip home and the next scene load, so a new course cannot count on
// the last gate having set the counter back.
TEST(CourseCounter, ACourseLeftHalfDrivenDoesNotShortenTheNext) {
  MissionFixture f;
  f.drive(2);
  f.engine.session().get<checkpointsShared>().no = 3;  // left mid-course
  f.call(f.gm(), "home");
  f.frames(2);
  f.start(2);
  EXPECT_EQ(f.engine.session().get<checkpointsShared>().no, 3) << "only the course's level resets it";
  f.start(10);
  EXPECT_EQ(f.engine.session().get<checkpointsShared>().no, 6);
}

struct FillZone : ::testing::Test {
  MissionFixture f;
  gasfill* zone = nullptr;
  Image* gauge = nullptr;
  GameObject* panel = nullptr;
  void SetUp() override {
    f.drive(10);
    gauge = &f.engine.create("Gauge").add<Image>();
    gauge->set_fill_amount(0.0f);
    panel = &f.engine.create("GaugePanel");
    panel->set_active(false);
    zone = &f.engine.create("Zone").add<gasfill>();
    zone->img = gauge;
    zone->game = panel;
  }
  // Adding 0.5 rounds to the nearest step, so a quotient that falls just under a whole number
  // loses none. The handler is called by hand and no frame runs in between, so nothing else in the
  // scene moves on.
  void inside(double seconds) {
    const int steps = static_cast<int>(seconds / Time::fixed_delta + 0.5);
    for (int i = 0; i < steps; ++i) zone->on_trigger_stay(f.player());
  }
  bool completed() { return f.gm().CompletePanel->active_self(); }
};

// The gauge gains 0.2 a second: 3 s give 0.6, leaving takes it to 0.4, 2.9 s more reach 0.98 and
// the last 0.12 s carry it past 1.
TEST_F(FillZone, LeavingCostsAFifthAndTheGaugeGoesOnFromWhatIsLeft) {
  inside(3.0);
  EXPECT_NEAR(gauge->fill_amount(), 0.6f, 1e-5f);
  EXPECT_TRUE(panel->active_self());
  zone->on_trigger_exit(f.player());
  EXPECT_NEAR(gauge->fill_amount(), 0.4f, 1e-5f);
  EXPECT_FALSE(panel->active_self());
  inside(2.9);
  EXPECT_FALSE(completed());
  inside(0.12);
  EXPECT_TRUE(completed());
  EXPECT_TRUE(f.player().need<Rigidbody>().is_kinematic());
  EXPECT_FALSE(panel->active_self());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
  inside(2.0);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200) << "a zone completes its level once";
}

TEST_F(FillZone, LeavingEarlyEmptiesNoFurtherThanNoneAndOthersDoNothing) {
  GameObject& rival = f.engine.create("Rival");
  rival.tag = "Enemy";
  for (int i = 0; i < 100; ++i) zone->on_trigger_stay(rival);
  EXPECT_EQ(gauge->fill_amount(), 0.0f);
  inside(0.5);
  // Half a second fills 0.1, less than the 0.2 that leaving costs, so the result must stop at 0
  // and not go to -0.1.
  zone->on_trigger_exit(f.player());
  EXPECT_EQ(gauge->fill_amount(), 0.0f);
}

// No rally gate stands at a corner of the way: there the arrow leads straight at the gate and only
// swings round the corner once it is passed, too late at rally speed. The way runs on straight for
// a stretch each side of every gate.
TEST(RallyCourse, EveryGateStandsOnAStraightStretchOfTheWay) {
  MissionFixture f;
  f.drive(10);
  const std::optional<Route> way = city_roads().route(city_place("start_10").position, city_place("fuel_station").position);
  ASSERT_TRUE(way);
  const std::vector<glm::vec3>& p = way->points;
  std::vector<float> along(p.size(), 0.0f);
  for (std::size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + glm::distance(p[i - 1], p[i]);
  // The point d metres along the way: finds the leg that ends at or beyond d and blends between
  // its ends. Distances before the start or past the end give the end points, and the 0.01 floor
  // keeps a repeated point from dividing by zero.
  auto at = [&](float d) {
    std::size_t k = 1;
    while (k + 1 < p.size() && along[k] < d) ++k;
    const float t = std::clamp((d - along[k - 1]) / std::max(along[k] - along[k - 1], 0.01f), 0.0f, 1.0f);
    return glm::mix(p[k - 1], p[k], t);
  };
  for (int g = 1; g <= 7; ++g) {
    SCOPED_TRACE(g);
    const glm::vec3 gate = f.level_object(10, "Gate " + std::to_string(g)).position();
    float d = 0.0f, off = 1e9f;  // where along the way the gate stands, and how far off it
    for (std::size_t i = 1; i < p.size(); ++i) {
      const glm::vec3 leg = p[i] - p[i - 1];
      const float t = std::clamp(glm::dot(gate - p[i - 1], leg) / std::max(glm::dot(leg, leg), 1e-4f), 0.0f, 1.0f);
      const float o = glm::distance(p[i - 1] + leg * t, gate);
      if (o < off) {
        off = o;
        d = along[i - 1] + t * glm::length(leg);
      }
    }
    ASSERT_LT(off, 1.0f) << "on the way";
    // Compares the headings over the 15 m before and after the gate. A dot product of 0.95 allows
    // about 18 degrees: a right-angle corner 10 m past the gate gives 10 / 11.2 = 0.89 and fails.
    // A gate at either end of the way would leave no length to normalize.
    const glm::vec3 in = glm::normalize(at(d) - at(d - 15.0f)), out = glm::normalize(at(d + 15.0f) - at(d));
    EXPECT_GT(glm::dot(in, out), 0.95f) << "a turn within 15 m of gate " << g << " at " << gate.x << "," << gate.z;
  }
}

}  // namespace
}  // namespace rc::testing
