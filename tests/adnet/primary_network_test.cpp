/*
 * Steps simulated frames over the primary ad network and pins down when its loads, shows, banners
 * and consent steps take effect. A test sets a behaviour such as latency or outcome, makes a
 * request, steps frames, then reads what the callbacks left behind. Showing or closing an ad
 * changes what is on top inside the call, while events such as on_closed arrive on a later frame,
 * so the number of frames stepped between two checks is part of what is tested. A behaviour has to
 * be set before the request it is meant to shape.
 */
#include <cstdio>
#include <thread>

#include "adnet_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdError;
using adnet::AdFormat;
using adnet::InterstitialAd;
using adnet::LoadOutcome;
using adnet::RewardedAd;

struct LoadResult {
  bool done = false;
  std::shared_ptr<InterstitialAd> ad;
  std::optional<AdError> error;
  std::int64_t frame = -1;
  std::thread::id thread;
};

struct PrimaryTest : AdnetFixture {
  void load_interstitial(const std::string& unit = "pub-1/1") {
    results.push_back(std::make_unique<LoadResult>());
    // The callback keeps this raw pointer across later loads. Each result sits in its own heap
    // allocation, so growth of the vector moves only the unique_ptrs and the pointer stays valid.
    LoadResult* out = results.back().get();
    primary.load_interstitial(unit, {}, [this, out](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
      *out = {true, std::move(ad), std::move(error), engine.time().frame(), std::this_thread::get_id()};
    });
  }
  LoadResult& last() { return *results.back(); }
  std::shared_ptr<InterstitialAd> loaded_interstitial() {
    load_interstitial();
    seconds(0.5);
    EXPECT_TRUE(last().ad);
    return last().ad;
  }
  std::vector<std::unique_ptr<LoadResult>> results;
};

TEST_F(PrimaryTest, LoadCompletesOnTheFrameAfterItsLatencyOnTheMainThread) {
  load_interstitial();
  frames(18);  // 0.3 s: due now, handed to the network thread
  EXPECT_FALSE(last().done);
  frames(1);
  ASSERT_TRUE(last().done);
  EXPECT_EQ(last().frame, 19);
  EXPECT_EQ(last().thread, std::this_thread::get_id());
  EXPECT_NE(primary.thread_id(), std::this_thread::get_id());
  ASSERT_TRUE(last().ad);
  EXPECT_TRUE(last().ad->can_show());
  EXPECT_EQ(last().ad->unit(), "pub-1/1");

  primary.behaviour(AdFormat::interstitial).latency = 2.0;
  load_interstitial();
  seconds(1.9);
  EXPECT_FALSE(last().done);
  seconds(0.2);
  EXPECT_TRUE(last().done);
}

TEST_F(PrimaryTest, LoadOutcomesAndTheirErrors) {
  struct Case {
    LoadOutcome outcome;
    // The two flags separate the two moments at which the connection counts: being offline at
    // either one gives the network error, even when the device is online at the other.
    bool offline_at_request;
    bool offline_at_due;
    std::string unit;
    int code;  // -1: fills
    std::string text;
  };
  const Case cases[] = {
      {LoadOutcome::fill, false, false, "pub-1/1", -1, ""},
      {LoadOutcome::nofill, false, false, "pub-1/1", adnet::error_code::no_fill, "No fill"},
      {LoadOutcome::fail, false, false, "pub-1/1", adnet::error_code::internal, "Internal error"},
      {LoadOutcome::fill, true, false, "pub-1/1", adnet::error_code::network, "Network error: the device is offline"},
      {LoadOutcome::fill, false, true, "pub-1/1", adnet::error_code::network, "Network error: the device is offline"},
      {LoadOutcome::fill, false, false, "", adnet::error_code::invalid_request, "Invalid request: no ad unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    primary.behaviour(AdFormat::interstitial).load = c.outcome;
    set_online(!c.offline_at_request);
    load_interstitial(c.unit);
    // The connection is back right after the request, and the 5 frames that follow are well short
    // of the 18 a load needs. So the fourth row can fail only through the state at the request,
    // the fifth only through the state at the due time.
    set_online(true);
    frames(5);
    set_online(!c.offline_at_due);
    seconds(0.5);
    set_online(true);
    ASSERT_TRUE(last().done);
    if (c.code < 0) {
      EXPECT_TRUE(last().ad);
      EXPECT_FALSE(last().error);
    } else {
      EXPECT_FALSE(last().ad);
      ASSERT_TRUE(last().error);
      EXPECT_EQ(last().error->code, c.code);
      EXPECT_EQ(last().error->text(), c.text);
    }
  }
}

// Each loop turn asks for an interstitial and then a rewarded ad, yet the interstitials all come
// first: 0.3 s is 18 frames, answered on frame 19, and 0.5 s is 30 frames, answered on frame 31.
// Requests due together keep their request order.
TEST_F(PrimaryTest, EqualLatenciesCompleteInRequestOrderEveryRun) {
  auto run = [](std::vector<std::string>& order) {
    // Each run builds its own engine, so frame numbers start afresh and the two lists can be
    // compared. The log and prefs are declared before the engine that uses them and so are
    // destroyed after it.
    Log run_log;
    run_log.set_quiet(true);
    Prefs run_prefs = Prefs::in_memory(run_log);
    Engine run_engine{run_log, run_prefs};
    auto& p = install_ad_networks(run_engine).primary();
    p.behaviour(AdFormat::rewarded).latency = 0.5;
    auto note = [&order, &run_engine](char kind, int i) {
      char text[32];
      std::snprintf(text, sizeof text, "%c%d@%lld", kind, i, static_cast<long long>(run_engine.time().frame()));
      order.emplace_back(text);
    };
    for (int i = 0; i < 3; ++i) {
      p.load_interstitial("pub-1/1", {}, [note, i](auto, auto) { note('i', i); });
      p.load_rewarded("pub-1/3", {}, [note, i](auto, auto) { note('r', i); });
    }
    for (int f = 0; f < 60; ++f) run_engine.step_frame(1.0f / 60.0f);
  };
  std::vector<std::string> a, b;
  run(a);
  run(b);
  EXPECT_EQ(a, (std::vector<std::string>{"i0@19", "i1@19", "i2@19", "r0@31", "r1@31", "r2@31"}));
  // Loads pass through the network thread, whose scheduling may differ between runs; equal lists
  // show that this changes neither order nor frame.
  EXPECT_EQ(a, b);
}

TEST_F(PrimaryTest, ShownInterstitialCoversTheScreenTakesFocusAndGivesItBackOnClose) {
  auto ad = loaded_interstitial();
  int closed = 0, opened = 0, failed = 0;
  ad->on_closed = [&] { ++closed; };
  ad->on_opened = [&] { ++opened; };
  ad->on_failed_to_show = [&](const AdError&) { ++failed; };
  // The call puts the ad on top and uses it up at once, but the scene is held only by the next
  // frame, and on_opened has come by the second.
  ad->show();
  EXPECT_FALSE(ad->can_show());
  EXPECT_EQ(top_label(), "primary.interstitial");
  EXPECT_FALSE(engine.scene_held());
  frames(1);
  EXPECT_TRUE(engine.scene_held()) << "the game behind a covering ad stands still";
  ASSERT_NE(close_button(), nullptr);
  EXPECT_TRUE(close_button()->pressable());
  GameObject* view = nets.screen().top()->view.get_if();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->survives_scene_load());
  EXPECT_EQ(view->child("Card/Title")->get<Text>()->text, "Advertisement");
  EXPECT_FALSE(engine.focused());
  EXPECT_EQ(pause.pauses, 1);
  frames(1);
  EXPECT_EQ(opened, 1);

  // Closing works the other way round: focus, the hold and the top of the screen are restored
  // inside the click, and on_closed alone waits for a frame.
  close_button()->click();
  EXPECT_TRUE(engine.focused());
  EXPECT_FALSE(engine.scene_held());
  EXPECT_EQ(pause.resumes, 1);
  EXPECT_EQ(top_label(), "none");
  EXPECT_EQ(closed, 0);  // events come through the main-thread queue
  frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(failed, 0);
  frames(10);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine.find("AdOverlay", true), nullptr);
}

TEST_F(PrimaryTest, ShowFailuresLeaveTheScreenAndFocusAlone) {
  // A configured show failure, and a second show of an ad already used.
  primary.behaviour(AdFormat::interstitial).fail_show = true;
  auto ad = loaded_interstitial();
  std::vector<std::string> errors;
  ad->on_failed_to_show = [&](const AdError& e) { errors.push_back(e.text()); };
  ad->show();
  frames(2);
  // The failed show has already used up the ad. With the flag cleared, the second error can come
  // only from the ad's own used state, not from the configured failure.
  primary.behaviour(AdFormat::interstitial).fail_show = false;
  ad->show();
  frames(2);
  EXPECT_EQ(errors, (std::vector<std::string>{"The ad failed to show", "The ad has already been shown or destroyed"}));
  EXPECT_TRUE(nets.screen().empty());
  EXPECT_TRUE(engine.focused());
  EXPECT_EQ(pause.pauses, 0);
}

TEST_F(PrimaryTest, DestroyingAShownAdTakesItDownWithoutEvents) {
  auto ad = loaded_interstitial();
  int events = 0;
  ad->on_closed = [&] { ++events; };
  ad->show();
  frames(1);
  EXPECT_FALSE(engine.focused());
  EXPECT_TRUE(engine.scene_held());
  // The cover comes down inside the call, as with a click on the close button, but no on_closed
  // follows; the 2 frames below give such an event time to turn up.
  ad->destroy();
  EXPECT_TRUE(nets.screen().empty());
  EXPECT_TRUE(engine.focused());
  EXPECT_FALSE(engine.scene_held());
  frames(2);
  EXPECT_EQ(events, 0);
}

struct RewardedRun {
  int rewards = 0;
  int closed = 0;
  std::int64_t reward_frame = -1;
};

TEST_F(PrimaryTest, RewardedAdEarnsAfterItsLengthInUnscaledTimeAndAnEarlyCloseForfeits) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watched" : "closed early");
    std::shared_ptr<RewardedAd> ad;
    primary.load_rewarded("pub-1/3", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    seconds(0.5);
    ASSERT_TRUE(ad);
    RewardedRun run;
    ad->on_closed = [&] { ++run.closed; };
    ad->show([&](const adnet::Reward&) { ++run.rewards; });
    engine.time().set_scale(0.0f);  // a paused game does not stop the video
    // The two waits lie on either side of the moment the reward is earned: at 4.5 s the countdown
    // still reads 1 s, at 5.1 s it is over. Both pass while the time scale is 0.
    seconds(watch ? 5.1 : 4.5);
    const adnet::FullScreenAd* top = nets.screen().top();
    ASSERT_NE(top, nullptr);
    Text* countdown = top->countdown.get_if();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text, watch ? "Reward earned" : "Reward in 1 s");
    EXPECT_TRUE(engine.scene_held());
    close_button()->click();
    frames(2);
    engine.time().set_scale(1.0f);
    EXPECT_EQ(run.rewards, watch ? 1 : 0);
    EXPECT_EQ(run.closed, 1);
  }
}

// Counts the Esc presses the game's scripts see.
class EscWatcher : public Script<EscWatcher> {
 public:
  int presses = 0;
  static TypeInfo reflect() { return TypeBuilder<EscWatcher>("EscWatcher"); }
  void update() override { presses += engine().input().pressed(Action::pause) ? 1 : 0; }
};

// Esc (the back key) closes the ad on top like its button, and the game under it never sees
// that press: no pause panel opens behind a closing ad.
TEST_F(PrimaryTest, EscClosesTheAdOnTopAndTheGameUnderItNeverSeesThePress) {
  EscWatcher& game = engine.create("Game").add<EscWatcher>();
  auto ad = loaded_interstitial();
  int closed = 0;
  ad->on_closed = [&] { ++closed; };
  ad->show();
  frames(2);
  ASSERT_EQ(top_label(), "primary.interstitial");
  // One press takes two frames, down for the first and up for the second, so that the next call is
  // a new press and not a key still held.
  auto esc = [&] {
    engine.input().set(Action::pause, true);
    frames(1);
    engine.input().set(Action::pause, false);
    frames(1);
  };
  esc();
  EXPECT_EQ(top_label(), "none");
  EXPECT_FALSE(engine.scene_held());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(game.presses, 0) << "the press went on to the game";
  // This also shows that the watcher does count, so the 0 above was not the silence of a script
  // that never ran.
  esc();  // with no ad up, Esc is the game's again
  EXPECT_EQ(game.presses, 1);
}

TEST_F(PrimaryTest, BannerShowsWhatItLoadedAtItsPosition) {
  auto small = primary.create_banner("pub-1/2", adnet::AdSize::banner(), adnet::AdPosition::top);
  auto large = primary.create_banner("pub-1/2", adnet::AdSize::medium_rectangle(), adnet::AdPosition::bottom_left);
  small->load({});
  large->load({});
  // A show before the load is done is remembered: the banner stays hidden now and appears by
  // itself once the load lands, with no second call.
  small->show();
  EXPECT_FALSE(small->visible());  // nothing loaded yet
  EXPECT_FALSE(small->view()->active_self());
  seconds(0.5);
  EXPECT_TRUE(small->visible());
  EXPECT_TRUE(small->view()->active_self());
  large->show();
  EXPECT_TRUE(large->visible());

  const float w = engine.canvas_width;
  // y runs downwards on the canvas, so a top banner has min.y at 0 and a bottom one has max.y at
  // the canvas height. Sizes are scaled by dp_to_canvas: 320 wide for the banner, 250 high for the
  // medium rectangle.
  const Rect s = small->view()->child("Strip")->get<Image>()->rect(w);
  EXPECT_NEAR(s.center().x, w / 2, 0.01f);
  EXPECT_NEAR(s.min.y, 0.0f, 0.01f);
  EXPECT_NEAR(s.size().x, 320 * adnet::dp_to_canvas, 0.01f);
  const Rect l = large->view()->child("Strip")->get<Image>()->rect(w);
  EXPECT_NEAR(l.min.x, 0.0f, 0.01f);
  EXPECT_NEAR(l.max.y, canvas_height, 0.01f);
  EXPECT_NEAR(l.size().y, 250 * adnet::dp_to_canvas, 0.01f);

  large->hide();
  EXPECT_FALSE(large->view()->active_self());

  primary.behaviour(AdFormat::banner).load = LoadOutcome::nofill;
  auto empty = primary.create_banner("pub-1/2", adnet::AdSize::banner(), adnet::AdPosition::top);
  empty->load({});
  empty->show();
  seconds(0.5);
  // The first check reports the request, the second whether there is an ad to see; a load without
  // a fill leaves them different.
  EXPECT_TRUE(empty->shown());
  EXPECT_FALSE(empty->visible());
}

TEST_F(PrimaryTest, ConsentStatusFollowsTheDebugSettingsOnlyOnListedDevices) {
  adnet::ConsentModule& consent = primary.consent();
  struct Case {
    bool listed;
    adnet::DebugGeography region;
    adnet::ConsentStatus expected;
  };
  const Case cases[] = {
      {false, adnet::DebugGeography::not_eea, adnet::ConsentStatus::not_required},
      {true, adnet::DebugGeography::not_eea, adnet::ConsentStatus::required},
      {false, adnet::DebugGeography::eea, adnet::ConsentStatus::required},
  };
  for (const Case& c : cases) {
    consent.region = c.region;
    adnet::ConsentRequestParameters request;
    // Every case asks for the EEA here, but only a device whose hashed id is listed is treated
    // that way. An unlisted one follows consent.region, so the first and third rows differ by
    // region alone.
    request.debug_settings.geography = adnet::DebugGeography::eea;
    request.debug_settings.test_device_hashed_ids = {c.listed ? consent.device_hashed_id : "FFFF"};
    bool updated = false;
    consent.update(request, [&](std::optional<adnet::FormError> e) { updated = !e; });
    seconds(0.5);
    EXPECT_TRUE(updated);
    EXPECT_EQ(consent.consent_status(), c.expected);
  }
}

TEST_F(PrimaryTest, ConsentFormWaitsForAnAnswer) {
  adnet::ConsentModule& consent = primary.consent();
  consent.region = adnet::DebugGeography::eea;
  consent.update({}, [](auto) {});
  seconds(0.5);
  std::shared_ptr<adnet::ConsentForm> form;
  consent.load_form([&](std::shared_ptr<adnet::ConsentForm> f, std::optional<adnet::FormError>) { form = f; });
  seconds(0.5);
  ASSERT_TRUE(form);
  int dismissed = 0;
  // One counter tells two kinds of dismissal apart: a plain one adds 1, one with an error adds
  // 100. So 1 means a single answer, and 101 after the second show means one answer and one error.
  form->show([&](std::optional<adnet::FormError> e) { dismissed += e ? 100 : 1; });
  ASSERT_TRUE(form->on_screen());
  GameObject* decline = engine.find("ConsentForm/Card/DoNotConsent");
  ASSERT_NE(decline, nullptr);
  decline->get<Button>()->click();
  frames(1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(form->on_screen());
  EXPECT_EQ(consent.consent_status(), adnet::ConsentStatus::obtained);

  consent.fail_form_show = true;
  form->show([&](std::optional<adnet::FormError> e) { dismissed += e ? 100 : 1; });
  frames(1);
  EXPECT_EQ(dismissed, 101);
}

}  // namespace
}  // namespace rc::testing
