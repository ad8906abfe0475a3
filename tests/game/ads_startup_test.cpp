/*
 * Checks how the ad manager and the consent step start. Online, the scene's first frame runs the
 * whole start sequence and the journal records its network calls in order, while load and
 * initialisation results arrive in later frames. Offline, nothing runs until a show request finds
 * a connection, and that request only starts the sequence. The first manager survives scene loads
 * and later ones remove themselves. The consent step runs beside the ads, from update to form load
 * to showing, and does not hold them up.
 */
#include "ads_fixture.hpp"

namespace rc::testing {
namespace {

using adnet::AdFormat;

// The journal is compared whole, so an added, missing or reordered call fails. The second
// network's placements are not in it yet, as they wait for its initialisation.
TEST_F(AdsFixture, StartOnlineRunsTheWholeSequenceInItsFixedOrder) {
  start();
  AdsManager& m = manager();
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_EQ(engine.app().sleep_timeout, -1);
  EXPECT_TRUE(m.object().survives_scene_load());
  EXPECT_EQ(nets.journal(), (std::vector<std::string>{
                                "initialize primary",
                                "load appopen " + m.AppOpen,
                                "create banner 320x50",
                                "load banner " + m.bannerID,
                                "create banner 300x250",
                                "load banner " + m.bannerID,
                                "load interstitial " + m.interstitialID,
                                "load rewarded " + m.rewardedVideoID,
                                "initialize second " + m.secondNetworkGameId + " live",
                            }));
  EXPECT_EQ(m.smallbannerView->position(), adnet::AdPosition::top);
  EXPECT_EQ(m.largebannerView->position(), adnet::AdPosition::bottom_left);
  EXPECT_FALSE(m.smallbannerView->shown());
  EXPECT_FALSE(m.largebannerView->shown());
  EXPECT_FALSE(primary.events_on_main_thread());

  // Marks the end of the journal so that only later entries are compared.
  const std::size_t before = nets.journal().size();
  seconds(0.5);
  EXPECT_TRUE(primary.events_on_main_thread());  // asked for once the network reported its start
  EXPECT_EQ(count_logged("Initialize Completed"), 1);
  // The second network's placements are asked for once it has started.
  EXPECT_EQ(journal_from(before), (std::vector<std::string>{"load Interstitial_Android", "load Rewarded_Android"}));
  // The placement loads began only during the last half second and need time of their own.
  seconds(0.5);
  EXPECT_TRUE(second.ready("Interstitial_Android"));
  EXPECT_TRUE(second.ready("Rewarded_Android"));
  EXPECT_TRUE(m.interstitial && m.interstitial->can_show());
  EXPECT_TRUE(m.rewardedAd && m.rewardedAd->can_show());
  EXPECT_TRUE(m.adOpen && m.adOpen->can_show());
  EXPECT_FALSE(m.showInterFailed);
  EXPECT_EQ(top_label(), "none");  // a cold start shows nothing full-screen
}

// Test mode must be set after the scene is created and before its first frame, where the sequence
// uses the identifiers. start() runs that frame itself, so it can't be used here.
TEST_F(AdsFixture, TestModeReplacesEveryIdentifierBeforeAnythingLoads) {
  set_online(true);
  engine.load_scene_now("Menu");
  manager().enableTestMode = true;
  frames(1);
  AdsManager& m = manager();
  EXPECT_EQ(m.bannerID, adnet::test_units::banner);
  EXPECT_EQ(m.interstitialID, adnet::test_units::interstitial);
  EXPECT_EQ(m.AppOpen, adnet::test_units::app_open);
  EXPECT_EQ(m.rewardedVideoID, adnet::test_units::rewarded);
  EXPECT_EQ(m.secondNetworkGameId, adnet::test_game_id);
  // Entry 0 is the primary's initialisation, so entry 1 is the first load.
  EXPECT_EQ(nets.journal()[1], std::string("load appopen ") + adnet::test_units::app_open);
  EXPECT_EQ(nets.journal().back(), std::string("initialize second ") + adnet::test_game_id + " test");
  EXPECT_TRUE(second.test_mode());
}

// The single interstitial request comes from the start sequence. Nothing is loaded when the show
// is asked for, so no panel comes up and the flag stays clear.
TEST_F(AdsFixture, StartedOfflineTheFirstOnlineShowOnlyStartsTheSequence) {
  start("Menu", false);
  AdsManager& m = manager();
  EXPECT_FALSE(m.isAdInitialized);
  EXPECT_TRUE(nets.journal().empty());
  m.ShowInterstitial();  // still offline: nothing at all
  m.ShowSmallBanner();
  EXPECT_TRUE(nets.journal().empty());
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);

  set_online(true);
  seconds(5.0);  // no timer retries on its own
  EXPECT_FALSE(m.isAdInitialized);
  m.ShowInterstitial();
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_FALSE(panel_up());
  EXPECT_FALSE(shared<AdsManagerShared>().OpenAppPause);
  EXPECT_EQ(requests(AdFormat::interstitial), 1);
  seconds(1.0);
  EXPECT_EQ(top_label(), "none");

  m.ShowInterstitial();  // the next one can show
  EXPECT_TRUE(panel_up());
  EXPECT_TRUE(shared<AdsManagerShared>().OpenAppPause);
}

// Offline calls change nothing: count stays 0 although 2 was passed. Back online, the ads loaded
// earlier can still be used, so the journal gains no entry.
TEST_F(AdsFixture, OfflineAfterStartStopsLoadsAndShowsUntilBackOnline) {
  start_ready();
  AdsManager& m = manager();
  const std::size_t before = nets.journal().size();
  set_online(false);
  m.ShowInterstitial();
  m.ShowRewardBasedVideo(2);
  m.ShowLargeBanner();
  m.LoadAd();
  EXPECT_FALSE(panel_up());
  EXPECT_EQ(m.count, 0);
  EXPECT_FALSE(m.largebannerView->shown());
  EXPECT_EQ(journal_from(before), std::vector<std::string>{});

  set_online(true);
  m.ShowLargeBanner();
  EXPECT_TRUE(m.largebannerView->visible());
  m.ShowInterstitial();
  EXPECT_TRUE(panel_up());
  // The sequence did not run again.
  EXPECT_EQ(count_logged("Initialize Completed"), 1);
  EXPECT_EQ(journal_from(before), std::vector<std::string>{});
}

TEST_F(AdsFixture, ALaterManagerRemovesItselfAndTheFirstKeepsItsAds) {
  start_ready();
  AdsManager* first = &manager();
  // Kept to prove later that the first manager still holds this very ad and not a reloaded one.
  auto loaded = first->interstitial;
  engine.load_scene_now("Parking");  // holds another manager object
  frames(2);
  EXPECT_EQ(&manager(), first);
  EXPECT_EQ(engine.components<AdsManager>(true).size(), 1u);
  EXPECT_EQ(first->interstitial, loaded);
  EXPECT_EQ(count_logged("Initialize Completed"), 1);
  EXPECT_EQ(requests(AdFormat::interstitial), 1);
  // Building the content twice in one scene is just as safe.
  create_ads_manager(engine);
  frames(2);
  EXPECT_EQ(engine.components<AdsManager>(true).size(), 1u);
  EXPECT_EQ(&manager(), first);
}

// The primary interstitial never fills here, so each of the three requests needs the fallback,
// which must check for support before it initialises.
TEST_F(AdsFixture, AnUnsupportedSecondNetworkIsNeverStarted) {
  second.supported = false;
  primary.behaviour(AdFormat::interstitial).load = adnet::LoadOutcome::nofill;
  start_ready();
  for (int i = 0; i < 3; ++i) {
    manager().ShowInterstitial();
    seconds(0.5);
  }
  EXPECT_EQ(second.initialize_calls(), 0);
  EXPECT_FALSE(second.is_initialized());
  EXPECT_EQ(top_label(), "none");
}

// The fallback's call is the second initialisation and only starts it, so that request shows
// nothing; the one after it finds the ad loaded.
TEST_F(AdsFixture, AFailedSecondStartIsLoggedAndTriedAgainByTheNextFallback) {
  second.fail_initialization = true;
  primary.behaviour(AdFormat::interstitial).load = adnet::LoadOutcome::nofill;
  start_ready();
  EXPECT_TRUE(logged("Second network initialization failed: InternalError - initialization failed"));
  second.fail_initialization = false;
  manager().ShowInterstitial();
  EXPECT_EQ(second.initialize_calls(), 2);
  EXPECT_EQ(top_label(), "none");
  seconds(1.0);
  EXPECT_TRUE(logged("Initialize Completed"));
  manager().ShowInterstitial();
  EXPECT_EQ(top_label(), "second.interstitial");
}

TEST_F(AdsFixture, SecondNetworkLoadFailuresAreLoggedAndNotRetried) {
  second.behaviour(AdFormat::interstitial).load = adnet::LoadOutcome::nofill;
  second.behaviour(AdFormat::rewarded).load = adnet::LoadOutcome::fail;
  start_ready();
  seconds(0.5);
  EXPECT_TRUE(logged("Error loading Ad Unit: Interstitial_Android - NoFill - no fill for Interstitial_Android"));
  EXPECT_TRUE(logged("Error loading Ad Unit: Rewarded_Android - InternalError - internal error"));
  // Long enough for a retry, if there were one, to show in the request counts.
  seconds(5.0);
  EXPECT_EQ(second.load_requests("Interstitial_Android"), 1);
  EXPECT_EQ(second.load_requests("Rewarded_Android"), 1);
}

// A failed load leaves its pointer empty, and each format logs its own text with the network's
// reason.
TEST_F(AdsFixture, PrimaryLoadFailuresAreLoggedWithTheirFixedTexts) {
  primary.behaviour(AdFormat::interstitial).load = adnet::LoadOutcome::nofill;
  primary.behaviour(AdFormat::rewarded).load = adnet::LoadOutcome::fail;
  primary.behaviour(AdFormat::appopen).load = adnet::LoadOutcome::nofill;
  start_ready();
  EXPECT_TRUE(logged("interstitial ad failed to load an ad with error : No fill"));
  EXPECT_TRUE(logged("Rewarded ad failed to load an ad with error : Internal error"));
  EXPECT_TRUE(logged("app open ad failed to load an ad with error : No fill"));
  AdsManager& m = manager();
  EXPECT_TRUE(m.showInterFailed);
  EXPECT_FALSE(m.interstitial);
  EXPECT_FALSE(m.rewardedAd);
  EXPECT_FALSE(m.adOpen);
}

// The consent step.

struct ConsentTest : AdsFixture {
  // The AdsFixture base is built first, so primary already exists when this is bound.
  adnet::ConsentModule& consent = primary.consent();
  // Looked up on each call because the form object comes and goes during a test.
  GameObject* form() { return engine.find("ConsentForm"); }
};

// The hashed id must be set before the start, when the consent update begins. One second covers
// the update, the form load and the show.
TEST_F(ConsentTest, OnAListedDeviceTheRequiredFormIsShownAndReloadedAfterTheAnswer) {
  consent.device_hashed_id = GDPRScript::test_device_hashed_id;
  start();
  seconds(1.0);
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(consent.consent_status(), adnet::ConsentStatus::required);
  EXPECT_EQ(engine.component<GDPRScript>()->_consentForm != nullptr, true);
  // Nothing waits for it: the ads started meanwhile.
  EXPECT_TRUE(manager().isAdInitialized);
  engine.find("ConsentForm/Card/Consent")->get<Button>()->click();
  seconds(1.0);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(consent.consent_status(), adnet::ConsentStatus::obtained);
  EXPECT_EQ(consent.forms_shown(), 1);  // the fresh form is loaded, not shown again
  EXPECT_TRUE(engine.component<GDPRScript>()->_consentForm);
}

// With no listed device the status is not_required, and the loaded form is only kept.
TEST_F(ConsentTest, ElsewhereAFormIsLoadedButNotShown) {
  start();
  seconds(1.0);
  EXPECT_EQ(consent.consent_status(), adnet::ConsentStatus::not_required);
  EXPECT_TRUE(engine.component<GDPRScript>()->_consentForm);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(consent.forms_shown(), 0);
}

// A failed update stops the chain before a form is loaded. Loading the scene again creates a new
// script, which runs the chain from its beginning and this time gets as far as the show.
TEST_F(ConsentTest, EachErrorIsLoggedAndEndsTheChain) {
  consent.device_hashed_id = GDPRScript::test_device_hashed_id;
  consent.fail_update = true;
  start();
  seconds(1.0);
  EXPECT_TRUE(logged("Consent information update failed: Consent update failed: internal error"));
  EXPECT_FALSE(engine.component<GDPRScript>()->_consentForm);

  consent.fail_update = false;
  consent.fail_form_show = true;
  engine.load_scene_now("Menu");  // its scene starts again
  seconds(1.0);
  EXPECT_TRUE(logged("Consent form show failed: Consent form could not be shown"));
  EXPECT_EQ(form(), nullptr);
}

// After 0.1 seconds, or 6 frames, the update is still running. Its answer comes after the script
// has been destroyed, so it must not lead to a form.
TEST_F(ConsentTest, AnswersArrivingAfterTheScriptsSceneHasGoneAreDropped) {
  consent.device_hashed_id = GDPRScript::test_device_hashed_id;
  start();
  seconds(0.1);
  engine.load_scene_now("Plain");  // the consent step's scene ends while its update runs
  seconds(1.0);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(consent.forms_shown(), 0);
}

}  // namespace
}  // namespace rc::testing
