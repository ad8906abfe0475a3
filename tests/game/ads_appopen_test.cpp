#include "ads_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdFormat;

struct AppOpenTest : AdsFixture {
  void leave_and_return() {
    engine.set_focus(false);
    engine.set_focus(true);
  }
};

TEST_F(AppOpenTest, NothingAtAColdStartThenShownOnAReturnFromElsewhere) {
  start_ready();
  seconds(2.0);
  EXPECT_TRUE(manager().IsAdAvailable());
  EXPECT_EQ(top_label(), "none");
  leave_and_return();
  EXPECT_EQ(top_label(), "primary.appopen");
  close_ad();
  EXPECT_TRUE(engine.focused());
  EXPECT_EQ(top_label(), "none");  // its own close brings the game back without another one
  EXPECT_EQ(requests(AdFormat::appopen), 2);
  seconds(0.5);
  EXPECT_TRUE(manager().IsAdAvailable());
}

struct FreshCase {
  double hours;
  bool shown;
};

// Each case is a new run of the app, with a new manager.
struct AppOpenFreshness : AppOpenTest, ::testing::WithParamInterface<FreshCase> {};

TEST_P(AppOpenFreshness, AnAdIsFreshForJustUnderFourHours) {
  const FreshCase c = GetParam();
  start_ready();
  engine.clock().advance_seconds(c.hours * 3600.0);
  leave_and_return();
  EXPECT_EQ(top_label(), c.shown ? "primary.appopen" : "none");
}

INSTANTIATE_TEST_SUITE_P(AppOpen, AppOpenFreshness,
                         ::testing::Values(FreshCase{0.0, true}, FreshCase{3.0 + 59.0 / 60.0, true}, FreshCase{4.0, false},
                                           FreshCase{30.0, false}));

TEST_F(AppOpenTest, TheGamesOwnFullScreenAdsShowNoAppOpenAdOnTheirReturn) {
  start_ready();
  manager().ShowInterstitial();
  seconds(1.1);
  close_ad();
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  seconds(0.5);
  manager().ShowRewardBasedVideo(0);
  seconds(1.1);
  watch_and_close_ad();
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  leave_and_return();  // a return from anywhere else does show one
  EXPECT_EQ(top_label(), "primary.appopen");
}

// A return that lands on the game's own ad, or on its ad-break second, is the return from that
// ad: its close uses the flag up, no app-open ad follows it, and the next return shows one.
struct ReturnDuringOwnAd : AppOpenTest, ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(ReturnDuringOwnAd, IsTheReturnFromThatAd) {
  const auto [before_return, after_return] = GetParam();  // seconds after ShowInterstitial
  start_ready();
  manager().ShowInterstitial();
  seconds(before_return);
  leave_and_return();
  seconds(after_return);
  EXPECT_EQ(top_label(), "primary.interstitial");
  close_ad();
  EXPECT_EQ(top_label(), "none") << "an app-open ad straight after the interstitial";
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  seconds(0.5);
  leave_and_return();
  EXPECT_EQ(top_label(), "primary.appopen") << "the next real return";
}

// While the interstitial is up; during the ad-break second before it.
INSTANTIATE_TEST_SUITE_P(AppOpen, ReturnDuringOwnAd, ::testing::Values(std::pair{1.1, 0.5}, std::pair{0.5, 0.6}));

TEST_F(AppOpenTest, TheFlagSkipsOneReturn) {
  start_ready();
  manager().openappsettrue(true);
  leave_and_return();
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  leave_and_return();
  EXPECT_EQ(top_label(), "primary.appopen");
}

TEST_F(AppOpenTest, OfflineTheLoadedAdStillShowsButNothingReloadsIt) {
  start_ready();
  set_online(false);
  leave_and_return();
  EXPECT_EQ(top_label(), "primary.appopen");
  close_ad();
  EXPECT_EQ(requests(AdFormat::appopen), 1);
  AdsManager& m = manager();
  ASSERT_TRUE(m.adOpen);  // the ad just shown stays in place
  EXPECT_FALSE(m.IsAdAvailable());
  set_online(true);
  leave_and_return();
  EXPECT_EQ(top_label(), "none");
}

TEST_F(AppOpenTest, AFailedShowReloads) {
  primary.behaviour(AdFormat::appopen).fail_show = true;
  start_ready();
  leave_and_return();
  frames(2);
  EXPECT_EQ(top_label(), "none");
  EXPECT_TRUE(engine.focused());
  EXPECT_EQ(requests(AdFormat::appopen), 2);
}

}  // namespace
}  // namespace rc::testing
