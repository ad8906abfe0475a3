/*
 * Checks banners and interstitials by driving the ad manager frame by frame. An interstitial
 * request sets OpenAppPause, raises the ad-break panel and, after one second of game time, shows
 * the primary ad; closing it returns focus to the game, which uses the flag up, and asks for the
 * next ad. When the primary has nothing to show, the second network can show its own ad in the
 * same call, without a panel. Behaviour meant for the first loads must be set before the start,
 * since they begin in the scene's first frame.
 */
#include "ads_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdFormat;
using adnet::LoadOutcome;

// The first online show call only runs the start sequence; a banner appears on a later call.
// Hiding has no connection check, so a visible banner can still be removed offline.
TEST_F(AdsFixture, BannersShowOnlyOnceInitialisedAndHideWithoutChecks) {
  start("Menu", false);
  AdsManager& m = manager();
  m.HideLargeBanner();  // before initialisation: nothing, and no sequence
  EXPECT_FALSE(m.isAdInitialized);
  set_online(true);
  m.ShowLargeBanner();  // starts the sequence, shows nothing
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_FALSE(m.largebannerView->shown());
  seconds(0.5);

  m.ShowSmallBanner();
  m.ShowLargeBanner();
  EXPECT_TRUE(m.smallbannerView->visible());
  EXPECT_TRUE(m.largebannerView->visible());  // both at once: the callers swap them
  const float w = engine.canvas_width;
  const Rect small = m.smallbannerView->view()->child("Strip")->get<Image>()->rect(w);
  const Rect large = m.largebannerView->view()->child("Strip")->get<Image>()->rect(w);
  // Canvas y grows downwards: the small banner touches the top edge at 0, and the large one has
  // its lower edge at canvas_height.
  EXPECT_NEAR(small.min.y, 0.0f, 0.01f);
  EXPECT_NEAR(small.center().x, w / 2, 0.01f);
  EXPECT_NEAR(large.min.x, 0.0f, 0.01f);
  EXPECT_NEAR(large.max.y, canvas_height, 0.01f);

  engine.load_scene_now("Plain");  // banners live for the run
  frames(1);
  EXPECT_TRUE(m.smallbannerView->visible());
  set_online(false);
  m.HideSmallBanner();
  EXPECT_FALSE(m.smallbannerView->visible());
}

TEST_F(AdsFixture, APrimaryInterstitialIsAnnouncedAndShownOneSecondLater) {
  start_ready();
  AdsManager& m = manager();
  m.ShowInterstitial();
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_TRUE(panel_up());
  EXPECT_EQ(m.AdBreakPanel->parent(), nullptr);  // at the top level of the scene
  EXPECT_FALSE(m.AdBreakPanel->survives_scene_load());
  // 0.95 seconds is 57 frames and 0.1 is 6 more, so the ad must come up after frame 57 and by
  // frame 63, around the 60 that make one second.
  seconds(0.95);
  EXPECT_EQ(top_label(), "none");
  seconds(0.1);
  EXPECT_EQ(top_label(), "primary.interstitial");
  frames(1);
  EXPECT_FALSE(engine.focused());

  close_ad();
  // Back in the foreground: the flag is used up, no app-open ad, a new interstitial on its way.
  EXPECT_TRUE(engine.focused());
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(requests(AdFormat::interstitial), 2);
  seconds(0.5);
  EXPECT_TRUE(m.interstitial->can_show());
}

// At scale 0 the 3 seconds add nothing to the wait. Once the scale is back, 0.9 seconds is still
// short and 1.1 is enough.
TEST_F(AdsFixture, ThePanelWaitsInGameTimeWhileTheGameIsPaused) {
  start_ready();
  engine.time().set_scale(0.0f);
  manager().ShowInterstitial();
  seconds(3.0);
  EXPECT_TRUE(panel_up());
  EXPECT_EQ(top_label(), "none");
  engine.time().set_scale(1.0f);
  seconds(0.9);
  EXPECT_EQ(top_label(), "none");
  seconds(0.2);
  EXPECT_EQ(top_label(), "primary.interstitial");
}

// The panel ends with its scene, while the manager survives and the wait goes on: 18 + 1 + 42
// frames is 61, just past one second.
TEST_F(AdsFixture, APanelGoesWithItsSceneAndTheAdStillComes) {
  start_ready();
  manager().ShowInterstitial();
  seconds(0.3);
  engine.scenes().load("Parking");
  frames(1);
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(panels_in_scene(), 0);
  seconds(0.7);
  EXPECT_EQ(top_label(), "primary.interstitial");
  close_ad();
  EXPECT_TRUE(engine.focused());
}

// A failed primary load sends the request to the second network and retries the primary in the
// same call. Once the retry fills, showInterFailed is cleared and the next request takes the panel
// route again.
TEST_F(AdsFixture, AfterAFailedLoadTheSecondNetworkShowsAtOnceAndThePrimaryIsAskedAgain) {
  primary.behaviour(AdFormat::interstitial).load = LoadOutcome::nofill;
  start_ready();
  seconds(0.5);
  AdsManager& m = manager();
  EXPECT_TRUE(m.showInterFailed);
  primary.behaviour(AdFormat::interstitial).load = LoadOutcome::fill;
  m.ShowInterstitial();
  EXPECT_EQ(top_label(), "second.interstitial");
  EXPECT_FALSE(panel_up());
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_EQ(requests(AdFormat::interstitial), 2);  // in the same call
  close_ad();
  EXPECT_TRUE(logged("Second network interstitial completed"));
  EXPECT_EQ(second.load_requests("Interstitial_Android"), 2);
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  seconds(0.5);
  EXPECT_FALSE(m.showInterFailed);
  m.ShowInterstitial();
  EXPECT_TRUE(panel_up());  // the primary again
}

// The two initialize calls are the one at the start and the one made by the fallback. The flag
// must stay clear when nothing comes up, or it would swallow the next app-open ad.
TEST_F(AdsFixture, WhileThePrimaryStillLoadsAndTheSecondIsNotUpNothingIsShown) {
  primary.behaviour(AdFormat::interstitial).latency = 5.0;
  second.init_latency = 5.0;
  start();
  seconds(0.5);
  manager().ShowInterstitial();
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(panel_up());
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_EQ(second.initialize_calls(), 2);
  EXPECT_EQ(requests(AdFormat::interstitial), 1);  // the load in progress is left alone
}

TEST_F(AdsFixture, APrimaryShowFailureTakesThePanelDownAndAsksForANewAd) {
  primary.behaviour(AdFormat::interstitial).fail_show = true;
  start_ready();
  manager().ShowInterstitial();
  seconds(1.1);
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(top_label(), "none");
  EXPECT_TRUE(engine.focused());
  EXPECT_EQ(requests(AdFormat::interstitial), 2);
  // The flag stays set: the next return from the background shows no app-open ad.
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
  engine.set_focus(false);
  engine.set_focus(true);
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_EQ(top_label(), "none");
}

// Unlike a primary show failure, this one brings no new load: the placement's request count stays
// at 1.
TEST_F(AdsFixture, SecondNetworkShowFailureIsLoggedOnly) {
  primary.behaviour(AdFormat::interstitial).load = LoadOutcome::nofill;
  second.behaviour(AdFormat::interstitial).fail_show = true;
  start_ready();
  seconds(0.5);
  manager().ShowInterstitial();
  frames(2);
  EXPECT_TRUE(logged("Error showing Ad Unit Interstitial_Android: VideoPlayerError - the video could not be played"));
  EXPECT_EQ(second.load_requests("Interstitial_Android"), 1);
  EXPECT_EQ(top_label(), "none");
}

// A refused request must not touch the reward selector: ShowRewardBasedVideo(2) leaves count at 0.
// The 2 seconds after the close show that no request was queued.
TEST_F(AdsFixture, ARequestWhileAnAdIsOnItsWayOrOnScreenChangesNothing) {
  start_ready();
  AdsManager& m = manager();
  m.ShowInterstitial();
  seconds(0.5);
  m.ShowInterstitial();
  m.ShowRewardBasedVideo(2);
  EXPECT_EQ(panels_in_scene(), 1);
  EXPECT_EQ(m.count, 0);
  seconds(0.6);
  EXPECT_EQ(nets.screen().ads().size(), 1u);
  m.ShowInterstitial();
  EXPECT_EQ(panels_in_scene(), 1);
  close_ad();
  EXPECT_EQ(panels_in_scene(), 0);
  EXPECT_TRUE(nets.screen().empty());
  seconds(2.0);
  EXPECT_TRUE(nets.screen().empty());
}

// Closing offline leaves the spent ad in place, present but unable to show. The next online
// request therefore uses the second network and loads a new primary ad.
TEST_F(AdsFixture, AnAdClosedWhileOfflineIsReplacedOnTheNextRequestOnline) {
  start_ready();
  AdsManager& m = manager();
  m.ShowInterstitial();
  seconds(1.1);
  set_online(false);  // goes offline during the show
  close_ad();
  EXPECT_FALSE(panel_up());
  EXPECT_TRUE(engine.focused());
  EXPECT_EQ(requests(AdFormat::interstitial), 1);  // the reload found no connection
  EXPECT_FALSE(m.interstitial->can_show());
  set_online(true);
  m.ShowInterstitial();  // falls back, and the spent ad is replaced
  EXPECT_EQ(top_label(), "second.interstitial");
  EXPECT_EQ(requests(AdFormat::interstitial), 2);
  close_ad();
  seconds(0.5);
  EXPECT_TRUE(m.interstitial->can_show());
}

}  // namespace
}  // namespace rc::testing

namespace rc::testing {
namespace {

// When the wait ends the manager must check again that it has an ad; without one, the in-progress
// state has to end along with the panel.
TEST_F(AdsFixture, APanelWithNothingLeftToShowIsTakenDown) {
  start_ready();
  AdsManager& m = manager();
  m.ShowInterstitial();
  m.interstitial.reset();  // gone while the panel is up
  seconds(1.1);
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(m.full_screen_in_progress());
}

}  // namespace
}  // namespace rc::testing
