/*
 * Checks the second ad network against a listener that turns each callback into one line of text,
 * so that wording, number and order can be compared in one go. The network must be initialized
 * before a placement can load, and a placement must be loaded before it can show; a show uses the
 * load up. Answers are read after frames have been stepped: the initialize and load helpers wait
 * half a second, and a test that calls show steps the frames itself.
 */
#include <memory>
#include <string>
#include <vector>

#include "adnet_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdFormat;
using adnet::LoadOutcome;

// A listener that writes every call as a line, with a life token the test can end.
class Listener : public adnet::InitializationListener, public adnet::LoadListener, public adnet::ShowListener {
 public:
  std::vector<std::string> calls;
  // Only the ownership of this token matters, not its value. It dies with the listener, and the
  // network can tell from its watch that the listener is gone before it would call it.
  std::shared_ptr<const int> life = std::make_shared<const int>(0);
  LifeWatch watch() const { return life; }

  void OnInitializationComplete() override { calls.push_back("init complete"); }
  void OnInitializationFailed(adnet::InitializationError e, const std::string& m) override {
    calls.push_back("init failed " + std::string(adnet::name_of(e)) + " " + m);
  }
  void OnSecondNetworkAdLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
  void OnSecondNetworkFailedToLoad(const std::string& p, adnet::LoadError e, const std::string& m) override {
    calls.push_back("load failed " + p + " " + std::string(adnet::name_of(e)) + " " + m);
  }
  void OnSecondNetworkShowFailure(const std::string& p, adnet::ShowError e, const std::string& m) override {
    calls.push_back("show failed " + p + " " + std::string(adnet::name_of(e)) + " " + m);
  }
  void OnSecondNetworkShowStart(const std::string& p) override { calls.push_back("start " + p); }
  void OnSecondNetworkShowClick(const std::string& p) override { calls.push_back("click " + p); }
  void OnSecondNetworkShowComplete(const std::string& p, adnet::ShowCompletionState s) override {
    calls.push_back("complete " + p + " " + std::string(adnet::name_of(s)));
  }
};

struct SecondTest : AdnetFixture {
  Listener listener;
  const std::string inter = adnet::interstitial_placement;
  const std::string rewarded = adnet::rewarded_placement;

  void initialize(const std::string& game_id = "1234567") {
    second.initialize(game_id, true, listener, listener.watch());
    seconds(0.5);
  }
  void load(const std::string& placement) {
    second.load(placement, listener, listener.watch());
    seconds(0.5);
  }
  std::string last() const { return listener.calls.empty() ? "" : listener.calls.back(); }
};

TEST_F(SecondTest, InitialisationOutcomes) {
  struct Case {
    bool supported, online, fail;
    std::string game_id;
    std::string expected;
    bool initialized;
  };
  const Case cases[] = {
      {true, true, false, "1234567", "init complete", true},
      {true, true, false, "12a4", "init failed InvalidArgument invalid game id '12a4'", false},
      {true, false, false, "1234567", "init failed InternalError network unreachable", false},
      {true, true, true, "1234567", "init failed InternalError initialization failed", false},
      {false, true, false, "1234567", "init failed InternalError platform not supported", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case gets its own engine and network, so that a start which succeeded in one row can't
    // carry over into the next.
    Log case_log;
    case_log.set_quiet(true);
    Prefs case_prefs = Prefs::in_memory(case_log);
    Engine e{case_log, case_prefs};
    adnet::SecondNetwork& net = install_ad_networks(e).second();
    net.supported = c.supported;
    net.fail_initialization = c.fail;
    e.app().set_reachability(c.online ? Reachability::via_carrier : Reachability::not_reachable);
    Listener l;
    net.initialize(c.game_id, false, l, l.watch());
    // 30 frames of 1/60 s make half a second. Comparing the whole list, and not just its last
    // line, also proves that exactly one answer came.
    for (int i = 0; i < 30; ++i) e.step_frame(1.0f / 60.0f);
    EXPECT_EQ(l.calls, std::vector<std::string>{c.expected});
    EXPECT_EQ(net.is_initialized(), c.initialized);
  }
}

TEST_F(SecondTest, AStartWhileOneRunsIsAnsweredOnce) {
  second.initialize("1234567", true, listener, listener.watch());
  // No frame has run since the first call, so that start is still under way. This one adds no
  // answer of its own, neither a second completion nor a failure.
  second.initialize("1234567", true, listener, listener.watch());
  seconds(0.5);
  EXPECT_EQ(listener.calls, std::vector<std::string>{"init complete"});
  EXPECT_TRUE(second.test_mode());
  EXPECT_EQ(second.game_id(), "1234567");
}

TEST_F(SecondTest, PlacementLoads) {
  load(inter);
  EXPECT_EQ(last(), "load failed Interstitial_Android InitializeFailed the network is not initialized");
  initialize();
  struct Case {
    LoadOutcome outcome;
    bool online;
    std::string expected;
  };
  // The order of the rows matters: the first fills the placement and the next three fail, which is
  // what lets the ready check below prove that a failed reload drops nothing. The last row is set
  // to fill, yet being offline wins.
  const Case cases[] = {
      {LoadOutcome::fill, true, "loaded Rewarded_Android"},
      {LoadOutcome::nofill, true, "load failed Rewarded_Android NoFill no fill for Rewarded_Android"},
      {LoadOutcome::fail, true, "load failed Rewarded_Android InternalError internal error"},
      {LoadOutcome::fill, false, "load failed Rewarded_Android Timeout the device is offline"},
  };
  for (const Case& c : cases) {
    second.behaviour(AdFormat::rewarded).load = c.outcome;
    set_online(c.online);
    load(rewarded);
    EXPECT_EQ(last(), c.expected);
  }
  set_online(true);
  load("Banner_Android");
  EXPECT_EQ(last(), "load failed Banner_Android InvalidArgument unknown placement Banner_Android");
  EXPECT_TRUE(second.ready(rewarded));  // a failed reload keeps what the first load got
  // The one load of this placement came before initialization and was refused.
  EXPECT_FALSE(second.ready(inter));
}

TEST_F(SecondTest, ShowFailures) {
  second.show(inter, listener, listener.watch());
  frames(1);
  EXPECT_EQ(last(), "show failed Interstitial_Android NotInitialized the network is not initialized");
  initialize();
  second.show(inter, listener, listener.watch());
  frames(1);
  EXPECT_EQ(last(), "show failed Interstitial_Android NotReady placement Interstitial_Android is not ready");

  // The load comes first so that this show gets past the NotReady check and reaches the configured
  // playback failure.
  load(inter);
  second.behaviour(AdFormat::interstitial).fail_show = true;
  second.show(inter, listener, listener.watch());
  frames(1);
  EXPECT_EQ(last(), "show failed Interstitial_Android VideoPlayerError the video could not be played");
  EXPECT_FALSE(second.ready(inter));  // the failed show used it up
  EXPECT_TRUE(nets.screen().empty());
  EXPECT_TRUE(engine.focused());
}

TEST_F(SecondTest, RewardedPlacementCompletesWhenWatchedAndIsSkippedWhenClosedEarly) {
  initialize();
  for (bool watch : {true, false}) {
    load(rewarded);
    listener.calls.clear();
    second.show(rewarded, listener, listener.watch());
    EXPECT_EQ(top_label(), "second.rewarded");
    // This show is refused while the first goes on. Its failure is the first line in the list
    // below, ahead of the start line of the ad shown before it.
    second.show(rewarded, listener, listener.watch());  // one at a time
    seconds(watch ? 5.2 : 2.0);
    EXPECT_FALSE(engine.focused());
    close_button()->click();
    EXPECT_TRUE(engine.focused());
    frames(1);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{
                                  "show failed Rewarded_Android AlreadyShowing an ad is already showing",
                                  "start Rewarded_Android",
                                  watch ? "complete Rewarded_Android Completed" : "complete Rewarded_Android Skipped",
                              }));
    EXPECT_FALSE(second.ready(rewarded));
  }
}

TEST_F(SecondTest, CallbacksForAListenerThatIsGoneAreDropped) {
  // The unique_ptr lets the test end a listener's life at a chosen point: here during
  // initialization, further down with an ad on screen. Both times the network's own work still
  // finishes: it becomes initialized, and the ad comes down.
  auto gone = std::make_unique<Listener>();
  second.initialize("1234567", false, *gone, gone->watch());
  gone.reset();  // its scene ended while the network worked
  seconds(0.5);  // under the sanitizer a delivery here would be a use after free
  EXPECT_TRUE(second.is_initialized());
  load(inter);
  auto viewer = std::make_unique<Listener>();
  second.show(inter, *viewer, viewer->watch());
  frames(1);
  viewer.reset();
  close_button()->click();
  frames(2);
  EXPECT_TRUE(nets.screen().empty());
}

}  // namespace
}  // namespace rc::testing
