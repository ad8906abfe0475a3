// The splash screen, the level loader's bar and the turning indicators.
#include <cmath>

#include "game/core/SplashLoading.hpp"
#include "game/core/Startloading.hpp"
#include "game/core/loading_indicators.hpp"
#include "game/core/saved_keys.hpp"
#include "menu_fixture.hpp"

namespace rc::testing {
namespace {

// Runs the splash screen, the level loader's panel and the turning indicators through simulated
// frames, then checks the active scene, the stored keys and the widgets. SplashTest adds the
// scene's SplashLoading and a clock that counts frames at 60 a second. Tests that depend on a
// stored key write it before loading the scene, and those that set the bar by hand do so before
// the frame that reads it. Time limits are worked out from the bar's fill, so a test reads or sets
// that first.
struct SplashTest : GameFixture {
  SplashLoading& splash() { return only<SplashLoading>(); }
  // Seconds of frames until the active scene is `scene`, or -1.
  double time_until(const std::string& scene, double limit) {
    // A limit of 12.0 gives 720 frames. The frame has already run when the scene is compared,
    // hence i + 1: a switch on the first frame returns 1/60, never 0, so callers can test for a
    // result above 0.
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      frames(1);
      if (engine.scenes().active_name() == scene) return (i + 1) / 60.0;
    }
    return -1.0;
  }
};

TEST(Splash, AFreshInstallWaitsOnThePrivacyPanelUntilAccepted) {
  SplashTest f;
  f.load("Splash");
  f.frames(1);
  SplashLoading& s = f.splash();
  EXPECT_TRUE(s.privacyPolicy->active_self());
  EXPECT_FALSE(s.loadingBar->active_self());
  // Read from the scene rather than assumed, because the expected duration below depends on where
  // the bar starts.
  const float fill = s.fillbar->fill_amount();
  f.seconds(20.0);
  EXPECT_EQ(f.engine.scenes().active_name(), "Splash");
  EXPECT_EQ(s.fillbar->fill_amount(), fill) << "nothing moves before the acceptance";
  f.call(s, "More", std::string("https://roadcall.example/privacy"));
  f.call(s, "More", std::string("https://roadcall.example/privacy"));
  EXPECT_TRUE(f.logged("open address: https://roadcall.example/privacy"));
  // Asks for the key itself, so even a stored 0 would fail here.
  EXPECT_FALSE(f.prefs.has_key(key::Privacy)) << "reading more accepts nothing";

  f.call(s, "Accept");
  EXPECT_EQ(f.prefs.get_int(key::Privacy), 1) << "written before the bar starts";
  EXPECT_TRUE(s.loadingBar->active_self());
  EXPECT_FALSE(s.privacyPolicy->active_self());
  // First phase (0.7 - start) / 0.1 s, a few frames of the second, then one more second.
  const double expected = (0.7 - fill) / 0.1 + 1.0;
  // With a starting fill of 0.2 the first phase takes 5 seconds, so the menu is due between 6.0
  // and 6.6 seconds after the acceptance.
  const double took = f.time_until("MainMenu", 20.0);
  EXPECT_GT(took, expected);
  EXPECT_LT(took, expected + 0.6);
}

// A keyboard alone gets past the privacy panel: Enter closes the full policy when it is open
// (accepting nothing), and on the panel itself accepts.
TEST(Splash, EnterClosesTheFullPolicyThenAccepts) {
  SplashTest f;
  f.load("Splash");
  f.frames(1);
  // The released frame makes the next call a new press instead of one long hold, so closing and
  // accepting are tested as two separate presses.
  auto enter = [&] {
    f.engine.input().set(Action::confirm, true);
    f.frames(1);
    f.engine.input().set(Action::confirm, false);
    f.frames(1);
  };
  GameObject& policy = *f.engine.find("LinkPanel", true);
  f.engine.find("ReadMore")->need<Button>().click();
  f.frames(1);
  // Without an open policy the first Enter would go to the panel and accept, so the test stops
  // here.
  ASSERT_TRUE(policy.active_in_hierarchy());
  enter();
  EXPECT_FALSE(policy.active_in_hierarchy());
  EXPECT_FALSE(f.prefs.has_key(key::Privacy)) << "closing the policy accepts nothing";
  EXPECT_TRUE(f.splash().privacyPolicy->active_self());
  enter();
  EXPECT_EQ(f.prefs.get_int(key::Privacy), 1);
  EXPECT_FALSE(f.splash().privacyPolicy->active_self());
  EXPECT_GT(f.time_until("MainMenu", 20.0), 0.0);
}

TEST(Splash, AnAcceptedPrivacyGoesStraightToTheBar) {
  // Just the exact value 1 counts as accepted; 2 and -1 would slip through a test for non-zero.
  // For those two, time_until runs out its 720 frames and returns -1.
  for (int stored : {1, 2, -1}) {
    SplashTest f;
    f.prefs.set_int(key::Privacy, stored);
    f.load("Splash");
    f.frames(1);
    EXPECT_EQ(f.splash().privacyPolicy->active_self(), stored != 1) << stored;
    EXPECT_EQ(f.splash().startLoading, stored == 1) << stored;
    EXPECT_EQ(f.time_until("MainMenu", 12.0) > 0, stored == 1) << stored;
  }
}

TEST(Splash, AFullEnoughBarStartsLoadingOnTheFirstFrame) {
  SplashTest f;
  f.prefs.set_int(key::Privacy, 1);
  f.load("Splash");
  // Above the 0.7 where the first phase ends, and set before the first frame, so only the second
  // phase and the final second remain.
  f.splash().fillbar->set_fill_amount(0.75f);
  f.frames(1);
  EXPECT_FALSE(f.splash().startLoading);
  const double took = f.time_until("MainMenu", 5.0);
  EXPECT_GT(took, 1.0);
  EXPECT_LT(took, 1.6);
}

TEST(Splash, TheMenuIsHeldUntilTheBarIsFullAndASecondHasPassed) {
  SplashTest f;
  f.prefs.set_int(key::Privacy, 1);
  f.load("Splash");
  f.splash().fillbar->set_fill_amount(0.69f);
  // From 0.69 to 0.7 at 0.1 a second takes 0.1 seconds, or 6 frames; the seventh leaves room for
  // float rounding.
  f.frames(7);  // the first phase ends
  ASSERT_FALSE(f.splash().startLoading);
  // 40 frames are two thirds of a second: enough to fill the bar, too short for the second that
  // must follow.
  f.frames(40);
  EXPECT_FLOAT_EQ(f.splash().fillbar->fill_amount(), 1.0f);
  EXPECT_EQ(f.engine.scenes().active_name(), "Splash") << "the background load waits for the bar";
}

struct LoaderCase {
  float start;
  float speed_dt;  // speed x frame time
  const char* label;
  bool requests;
};

class Loader : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(Loader, EasesTowardsFullShowsRoundedPercentAndRequestsOnceAt95) {
  const LoaderCase& c = GetParam();
  GameFixture f;  // no mode chosen: the request loads nothing, so the panel can be read after it
  f.load("MainMenu");
  f.frames(1);
  Startloading& l = *f.engine.components<Startloading>(true).at(0);
  l.load->set_fill_amount(c.start);
  // The frame time is 1/60, so multiplying by 60 makes speed x frame time equal the case's value:
  // 0.6 becomes a speed of 36.
  l.speed = c.speed_dt * 60.0f;
  l.object().set_active(true);
  f.frames(1);
  EXPECT_EQ(l.loadingtext->text, c.label);
  EXPECT_EQ(l.once, c.requests);
  EXPECT_EQ(l.showads, c.requests);
}

// Each step covers speed_dt of what is left: 0.9 + 0.1 x 0.6 = 0.96. A speed_dt of 0 leaves the
// fill alone, so the first two cases test the rounding by itself. Unlimited, the last case would
// reach 0.2 + 0.8 x 3 = 2.6.
INSTANTIATE_TEST_SUITE_P(
    Steps, Loader,
    ::testing::Values(LoaderCase{0.125f, 0.0f, "12%", false},  // a tie rounds to the even number
                      LoaderCase{0.375f, 0.0f, "38%", false},
                      LoaderCase{0.9f, 0.6f, "96%", true},     // past 0.95: the level is asked for
                      LoaderCase{0.0f, 1.0f, "100%", true},    // a whole step fills the bar at once
                      LoaderCase{0.2f, 3.0f, "100%", true}));  // and never overshoots

TEST(Loader, AMissionModeLoadsTheMissionSceneAndAnOddModeNothing) {
  for (int mode : {1, 3, 0}) {
    GameFixture f;
    f.prefs.set_int(key::Mode, mode);
    f.load("MainMenu");
    f.frames(1);
    Startloading& l = *f.engine.components<Startloading>(true).at(0);
    // 100/60 is more than a whole step, so the first frame fills the bar and asks for the level;
    // the second gives the load time to show.
    l.speed = 100.0f;
    l.object().set_active(true);
    f.frames(2);
    EXPECT_EQ(f.engine.scenes().active_name(), mode == 1 ? "SampleScene 1" : "MainMenu") << mode;
  }
}

float turned_degrees(const GameObject& o) {
  // For a turn about z alone, the quaternion's z is the sine of half the angle: 0.85 gives about
  // 116.4 degrees. The absolute value drops the direction, so the caller checks the sign
  // separately.
  return glm::degrees(2.0f * std::asin(std::fabs(o.rotation().z)));
}

TEST(Indicator, TurnsClockwiseAboutAHundredAndSixteenDegreesThenStops) {
  GameFixture f;
  GameObject& o = f.engine.create("Indicator");
  o.add<Splash>();
  f.frames(20);
  EXPECT_LT(o.rotation().z, 0.0f) << "clockwise on screen is a negative turn about z";
  f.seconds(1.0);
  const float end = turned_degrees(o);
  EXPECT_NEAR(end, 116.4f, 3.5f);
  f.seconds(1.0);
  EXPECT_FLOAT_EQ(turned_degrees(o), end);
  EXPECT_EQ(f.engine.scenes().active_name(), "") << "only NextLoading loads a scene";
}

TEST(Indicator, NextLoadingOpensTheMissionSceneWhenItsTurnEnds) {
  GameFixture f;
  f.load("TestScene");
  GameObject& o = f.engine.create("Indicator");
  auto& n = o.add<NextLoading>();
  EXPECT_FLOAT_EQ(n.rotateSpeed, 200.0f);
  // At 200 degrees a second, 30 frames turn 100 degrees, still short of the end, while 40 frames
  // would turn 133. The scene change must fall between the two.
  f.frames(30);
  EXPECT_EQ(f.engine.scenes().active_name(), "TestScene");
  f.frames(10);
  EXPECT_EQ(f.engine.scenes().active_name(), "SampleScene 1");
}

}  // namespace
}  // namespace rc::testing
