#include "ads_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdFormat;
using adnet::LoadOutcome;

TEST_F(AdsFixture, AWatchedMenuRewardPaysExactly200Once) {
  start_ready();
  AdsManager& m = manager();
  m.ShowRewardBasedVideo(0);
  EXPECT_EQ(m.count, 0);
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_TRUE(panel_up());
  seconds(1.05);
  EXPECT_EQ(top_label(), "primary.rewarded");
  watch_and_close_ad();
  EXPECT_EQ(prefs.get_int("Cash"), 200);
  EXPECT_EQ(reward_log().menu, 1);
  // In that order: a new rewarded ad asked for, then the reward, then the panel taken down.
  EXPECT_EQ(reward_log().rewarded_requests_at_reward, 2);
  EXPECT_TRUE(reward_log().panel_up_at_reward);
  EXPECT_FALSE(panel_up());
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  // A late or repeated event would pay a second time within these seconds.
  seconds(3.0);
  EXPECT_EQ(prefs.get_int("Cash"), 200);
  EXPECT_EQ(m.count, 0);  // the reward does not clear the selector
}

// The primary is asked at the start, after the early close and after the failed show, which makes
// 1, 2 and then 3 requests.
TEST_F(AdsFixture, ClosingEarlyOrAShowFailureGrantsNothing) {
  start_ready();
  AdsManager& m = manager();
  m.ShowRewardBasedVideo(0);
  seconds(1.05);
  seconds(2.0);
  close_ad();
  EXPECT_EQ(reward_log().menu, 0);
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(requests(AdFormat::rewarded), 2);

  seconds(0.5);
  primary.behaviour(AdFormat::rewarded).fail_show = true;
  m.ShowRewardBasedVideo(0);
  seconds(1.1);
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(requests(AdFormat::rewarded), 3);
  EXPECT_EQ(reward_log().menu, 0);
  EXPECT_EQ(prefs.get_int("Cash"), 0);
}

// The reward asks for a reload of its own scene before the manager takes the panel down, so the
// close handler must cope with the panel's scene going away.
TEST_F(AdsFixture, ASkipRewardMovesToTheNextLevelFromInsideTheCloseHandler) {
  prefs.set_int("Parking", 3);
  start_ready("Parking");
  manager().ShowRewardBasedVideo(2);
  seconds(1.05);
  watch_and_close_ad();
  EXPECT_EQ(reward_log().skips, 1);
  EXPECT_EQ(prefs.get_int("Parking"), 4);
  EXPECT_EQ(engine.scenes().active_name(), "Parking");
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(panels_in_scene(), 0);
  seconds(1.0);
  EXPECT_EQ(reward_log().skips, 1);
}

// The second network's placement is loaded again after each close, rewarded or skipped: 1, 2, then
// 3 requests.
TEST_F(AdsFixture, TheSecondNetworkRewardsAWatchedVideoAndNotASkippedOne) {
  primary.behaviour(AdFormat::rewarded).load = LoadOutcome::nofill;
  start_ready();
  seconds(0.5);
  AdsManager& m = manager();
  m.ShowRewardBasedVideo(0);
  EXPECT_EQ(top_label(), "second.rewarded");
  EXPECT_FALSE(panel_up());
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
  watch_and_close_ad();
  EXPECT_EQ(reward_log().menu, 1);
  EXPECT_EQ(count_logged("Second network rewarded ad completed"), 1);
  EXPECT_EQ(second.load_requests("Rewarded_Android"), 2);

  seconds(0.5);
  m.ShowRewardBasedVideo(0);
  seconds(1.0);
  close_ad();
  EXPECT_EQ(reward_log().menu, 1);
  EXPECT_TRUE(logged("Second network rewarded ad was skipped: no reward"));
  EXPECT_EQ(second.load_requests("Rewarded_Android"), 3);
  // After the failed primary load nothing asks the primary again: every request goes second.
  EXPECT_EQ(requests(AdFormat::rewarded), 1);
}

// count keeps the 2 although no ad came up, so the menu's request must overwrite it; otherwise the
// menu's video would pay a level skip.
TEST_F(AdsFixture, ASkipRequestWithNothingToShowKeepsItsSelectorUntilTheMenuAsksAgain) {
  primary.behaviour(AdFormat::rewarded).load = LoadOutcome::nofill;
  second.init_latency = 100.0;
  start_ready();
  AdsManager& m = manager();
  m.ShowRewardBasedVideo(2);
  EXPECT_EQ(m.count, 2);
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);

  second.init_latency = 0.3;
  engine.load_scene_now("Menu");
  frames(1);
  m.ShowRewardBasedVideo(0);
  EXPECT_EQ(m.count, 0);
  primary.behaviour(AdFormat::rewarded).load = LoadOutcome::fill;
}

// Without a target only the reward is dropped; the new ad request and the panel's removal must
// still happen.
TEST_F(AdsFixture, AMissingRewardTargetIsSkippedAndLogged) {
  start_ready("Parking");
  manager().ShowRewardBasedVideo(0);  // the menu's reward, but the menu is not there
  seconds(1.05);
  watch_and_close_ad();
  EXPECT_TRUE(logged("AdsManager.reward: the +200 cash reward is dropped: no menu controller (gui) is loaded to receive it"));
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(requests(AdFormat::rewarded), 2);
}

// The table of reward targets outlives the scene, so the manager must notice that the menu script
// has gone before it calls it.
TEST_F(AdsFixture, ARewardForAScriptWhoseSceneHasGoneIsSkipped) {
  start_ready();
  manager().ShowRewardBasedVideo(0);
  seconds(1.05);
  engine.load_scene_now("Plain");  // the menu ends while its video plays
  watch_and_close_ad();
  EXPECT_TRUE(logged("AdsManager.reward: the +200 cash reward is dropped: no menu controller (gui) is loaded"));
  EXPECT_EQ(reward_log().menu, 0);
  EXPECT_TRUE(engine.focused());
}

// Returns that land on the video leave the flag set, because the close still needs it: used up
// early, it would let an app-open ad follow the video.
TEST_F(AdsFixture, BackgroundAndForegroundDuringARewardedVideoLandOnTheVideo) {
  start_ready();
  manager().ShowRewardBasedVideo(0);
  seconds(1.1);
  EXPECT_FALSE(engine.focused());
  engine.set_focus(false);  // the player leaves and comes back while the video plays
  engine.set_focus(true);
  engine.set_focus(false);
  engine.set_focus(true);
  EXPECT_EQ(top_label(), "primary.rewarded");  // no app-open ad over the game's own video
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
  watch_and_close_ad();
  EXPECT_TRUE(nets.screen().empty());
  EXPECT_EQ(reward_log().menu, 1);
  EXPECT_TRUE(engine.focused());
  EXPECT_FALSE(panel_up());
}

}  // namespace
}  // namespace rc::testing
