// The fault matrix: each case starts the manager under one fault, asks for the same ads a
// player would, closes whatever comes up, and checks what must hold whatever the networks do.
#include "ads_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdFormat;
using adnet::LoadOutcome;

// The defaults describe a run with no fault, so a case names only what differs. Designated
// initialisers must follow the order of the fields, so moving a field means reordering the cases
// that set it.
struct Fault {
  std::string name = {};
  int kind = 1;  // 1 rewarded (menu cash), 2 interstitial
  bool offline_at_start = false;
  // The window includes offline_from and excludes offline_to. A negative offline_from means no
  // window, and the loop then leaves the connection alone.
  double offline_from = -1.0, offline_to = -1.0;  // seconds after start
  LoadOutcome primary_load = LoadOutcome::fill;
  bool primary_fail_show = false;
  LoadOutcome second_load = LoadOutcome::fill;
  bool second_fail_show = false;
  bool leave_during_ad = false;
  bool scene_change_under_panel = false;
  bool watch = true;  // rewarded: watched to the end, or closed early
  int rewards = 0;    // menu rewards this run should pay
};

std::ostream& operator<<(std::ostream& os, const Fault& f) { return os << f.name; }

struct FaultMatrix : AdsFixture, ::testing::WithParamInterface<Fault> {};

TEST_P(FaultMatrix, TheGameIsNeverStuckAndARewardIsPaidOnlyForAFinishedVideo) {
  const Fault& f = GetParam();
  // Set before start(), because the manager asks for its first ads in the scene's first frame.
  for (AdFormat fmt : {AdFormat::interstitial, AdFormat::rewarded}) {
    primary.behaviour(fmt).load = f.primary_load;
    primary.behaviour(fmt).fail_show = f.primary_fail_show;
    second.behaviour(fmt).load = f.second_load;
    second.behaviour(fmt).fail_show = f.second_fail_show;
  }
  start("Menu", !f.offline_at_start);
  if (f.offline_at_start) {
    seconds(0.5);
    set_online(true);
  }

  // Counts the videos that had earned their reward when closed, independently of the manager, to
  // compare with what the menu received.
  int finished_rewarded = 0;
  bool left = false, changed = false;
  const double request_times[] = {0.6, 4.0, 11.0};
  double t = 0.0;
  std::size_t next_request = 0;
  // 20 * 60 frames of 1/60 second make 20 seconds, which leaves 9 after the last request at 11.0
  // for its panel and video.
  for (int frame = 0; frame < 20 * 60; ++frame, t += 1.0 / 60.0) {
    if (f.offline_from >= 0.0) set_online(!(t >= f.offline_from && t < f.offline_to));
    if (next_request < std::size(request_times) && t >= request_times[next_request]) {
      // Advances even when the menu has gone, so a request due in another scene is dropped and not
      // made later.
      ++next_request;
      if (engine.scenes().active_name() == "Menu") {
        if (f.kind == 1) manager().ShowRewardBasedVideo(0);
        else manager().ShowInterstitial();
      }
    }
    if (f.scene_change_under_panel && !changed && panel_up()) {
      changed = true;
      engine.scenes().load("Plain");
    }
    if (const adnet::FullScreenAd* top = nets.screen().top(); top && top->presented()) {
      const double shown_for = engine.time().unscaled_time() - top->shown_at;
      if (f.leave_during_ad && !left) {
        left = true;
        engine.set_focus(false);
        engine.set_focus(true);
      }
      const bool rewarded = top->format == AdFormat::rewarded;
      // A watched video stays up until it has earned; with watch false it is closed after 1
      // second. Other formats, app-open ads included, are closed after half a second.
      const bool done = rewarded ? (f.watch ? top->earned : shown_for > 1.0) : shown_for > 0.5;
      if (done) {
        if (rewarded && top->earned) ++finished_rewarded;
        nets.screen().close(top->id);
      }
    }
    frames(1);
  }
  set_online(true);
  seconds(1.0);

  EXPECT_TRUE(nets.screen().empty()) << "an ad is still up: " << top_label();
  EXPECT_TRUE(engine.focused());
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(panels_in_scene(), 0);
  // Only the menu's rewards count here; an app-open ad is never rewarded.
  if (f.kind == 1 && !changed) {
    // After a scene change the menu is no longer there to be paid, so only the upper bound below
    // can hold in that case.
    EXPECT_EQ(reward_log().menu, finished_rewarded);
  }
  EXPECT_LE(reward_log().menu, finished_rewarded);
  EXPECT_EQ(prefs.get_int("Cash"), 200 * reward_log().menu);
  EXPECT_EQ(reward_log().skips, 0);
  // The fixed number catches a run in which no video finishes at all: there 0 paid equals 0
  // finished, and the checks above pass.
  EXPECT_EQ(reward_log().menu, f.rewards);
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
Fault named(std::string name, Fault f) {
  f.name = std::move(name);
  return f;
}

// Three requests need not pay three rewards, since one made while an ad is up is ignored. With
// offline_at_start the request at 0.6 only starts the ad sequence, which leaves those at 4.0 and
// 11.0 for the 2 rewards.
INSTANTIATE_TEST_SUITE_P(
    Ads, FaultMatrix,
    ::testing::Values(
        named("all_fill", {.rewards = 2}), named("all_fill_interstitial", {.kind = 2}),
        named("offline_before_start", {.offline_at_start = true, .rewards = 2}),
        named("offline_before_start_interstitial", {.kind = 2, .offline_at_start = true}),
        named("offline_during_first_loads", {.offline_from = 0.05, .offline_to = 3.0}),
        named("offline_during_the_ad", {.offline_from = 2.0, .offline_to = 9.0, .rewards = 2}),
        named("offline_during_the_ad_interstitial", {.kind = 2, .offline_from = 1.8, .offline_to = 9.0}),
        named("primary_nofill", {.primary_load = LoadOutcome::nofill, .rewards = 2}),
        named("primary_fail", {.kind = 2, .primary_load = LoadOutcome::fail}),
        named("primary_failshow", {.primary_fail_show = true}),
        named("primary_failshow_interstitial", {.kind = 2, .primary_fail_show = true}),
        named("both_nofill", {.primary_load = LoadOutcome::nofill, .second_load = LoadOutcome::nofill}),
        named("both_failshow", {.primary_load = LoadOutcome::nofill, .second_fail_show = true}),
        named("second_only_closed_early", {.primary_load = LoadOutcome::nofill, .watch = false}),
        named("closed_early", {.watch = false}),
        named("leave_and_return_during_ad", {.leave_during_ad = true, .rewards = 2}),
        named("leave_and_return_during_interstitial", {.kind = 2, .leave_during_ad = true}),
        named("scene_change_under_the_panel", {.scene_change_under_panel = true}),
        named("scene_change_under_the_panel_interstitial", {.kind = 2, .scene_change_under_panel = true})),
    [](const ::testing::TestParamInfo<Fault>& fault) { return fault.param.name; });

}  // namespace
}  // namespace rc::testing
