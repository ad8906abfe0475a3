/*
 * Runs the game's ads over two networks, with the second stepping in when the primary has no
 * interstitial or rewarded video ready. An online start requests the ads at once; an offline start
 * leaves that to the first show call made with a connection, which begins the loads but shows
 * nothing itself. A primary interstitial or rewarded video passes from its show call through a
 * panel and a one-second routine to the screen, and its close or failure handler requests the next
 * ad and unblocks further shows. OpenAppPause and return_during_ad_ stop the return from such an
 * ad being answered with an app-open ad.
 */
#include "game/ads/AdsManager.hpp"

#include "adnet/ad_networks.hpp"
#include "engine/engine.hpp"
#include "game/ads/reward_targets.hpp"

namespace rc {

using adnet::AdError;
using adnet::AppOpenAd;
using adnet::InterstitialAd;
using adnet::RewardedAd;

namespace {

// How a loaded ad reads from a script: none, ready, showing or spent.
template <class Ad>
std::string ad_state(const std::shared_ptr<Ad>& ad) {
  if (!ad) return "none";
  // Tested before can_show(), so an ad on display reads "showing" whatever can_show() says of it
  // by then.
  if (ad->on_screen()) return "showing";
  return ad->can_show() ? "ready" : "spent";
}

std::string banner_state(const std::shared_ptr<adnet::BannerView>& banner) {
  if (!banner) return "none";
  return banner->shown() ? "shown" : "hidden";
}

}  // namespace

TypeInfo AdsManager::reflect() {
  TypeInfo info = TypeBuilder<AdsManager>("AdsManager")
                      .field("AppOpen", &AdsManager::AppOpen)
                      .field("bannerID", &AdsManager::bannerID)
                      .field("interstitialID", &AdsManager::interstitialID)
                      .field("rewardedVideoID", &AdsManager::rewardedVideoID)
                      .field("secondNetworkGameId", &AdsManager::secondNetworkGameId)
                      .field("isAdInitialized", &AdsManager::isAdInitialized)
                      .field("enableTestMode", &AdsManager::enableTestMode)
                      .field("AdBreak", &AdsManager::AdBreak)
                      .field("_androidAdUnitIdRewarded", &AdsManager::_androidAdUnitIdRewarded)
                      .field("_androidAdUnitIdInt", &AdsManager::_androidAdUnitIdInt)
                      .field("count", &AdsManager::count)
                      .field("AdBreakPanel", &AdsManager::AdBreakPanel)
                      .field("showInterFailed", &AdsManager::showInterFailed)
                      .op("ShowSmallBanner", &AdsManager::ShowSmallBanner)
                      .op("HideSmallBanner", &AdsManager::HideSmallBanner)
                      .op("ShowLargeBanner", &AdsManager::ShowLargeBanner)
                      .op("HideLargeBanner", &AdsManager::HideLargeBanner)
                      .op("ShowInterstitial", &AdsManager::ShowInterstitial)
                      .op("ShowSecondNetworkAd", &AdsManager::ShowSecondNetworkAd)
                      .op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo)
                      .op("OnShowSecondNetworkRewarded", &AdsManager::OnShowSecondNetworkRewarded)
                      .op("InitSecondNetwork", &AdsManager::InitSecondNetwork)
                      .op("LoadAd", &AdsManager::LoadAd)
                      .op("ShowAdIfAvailable", &AdsManager::ShowAdIfAvailable)
                      .op("openappsettrue", &AdsManager::openappsettrue);
  // The members below are ad pointers or a computed answer, so each gets a getter that makes a
  // plain value when it is read: an interstitial that is loaded and can still be shown reads
  // "ready", a missing one "none".
  auto self = [](Component& c) -> AdsManager& { return static_cast<AdsManager&>(c); };
  info.fields.push_back({"smallbannerView", [self](Component& c) { return field_value(banner_state(self(c).smallbannerView)); }});
  info.fields.push_back({"largebannerView", [self](Component& c) { return field_value(banner_state(self(c).largebannerView)); }});
  info.fields.push_back({"interstitial", [self](Component& c) { return field_value(ad_state(self(c).interstitial)); }});
  info.fields.push_back({"rewardedAd", [self](Component& c) { return field_value(ad_state(self(c).rewardedAd)); }});
  info.fields.push_back({"adOpen", [self](Component& c) { return field_value(ad_state(self(c).adOpen)); }});
  info.fields.push_back({"IsAdAvailable", [self](Component& c) { return field_value(self(c).IsAdAvailable()); }});
  return info;
}

AdsManager& ads_instance(Engine& engine) { return engine.session().get<AdsManagerShared>().Instance.get(); }

AdsManagerShared& AdsManager::shared() const { return engine().session().get<AdsManagerShared>(); }

adnet::AdNetworks& AdsManager::networks() const {
  auto* nets = engine().system<adnet::AdNetworks>();
  if (!nets) throw MissingReference("the ad networks are not installed");
  return *nets;
}

// True from the moment the panel is announced, because primary_show_pending_ covers the second in
// which no ad is on the networks' screen yet. Without installed networks it answers false instead
// of throwing as networks() does, so the pause and update hooks can ask at any time.
bool AdsManager::full_screen_in_progress() const {
  if (primary_show_pending_) return true;
  auto* nets = engine().system<adnet::AdNetworks>();
  return nets && !nets->screen().empty();
}

// Creation and start-up.

void AdsManager::on_create() {
  engine().app().sleep_timeout = -1;  // never dim or sleep while the game runs
  // Instance is weak, so a manager whose object is gone no longer counts as live and a new one
  // takes its place. A second manager beside a live one destroys its own object; duplicate_ keeps
  // on_start and on_app_pause from acting on it in the meantime.
  if (AdsManager* live = shared().Instance.get_if(); live && live != this) {
    duplicate_ = true;
    engine().destroy(object());
    return;
  }
  shared().Instance = Ref<AdsManager>(this);
  engine().mark_survives(object());
}

void AdsManager::on_start() {
  if (duplicate_ || started_) return;
  started_ = true;
  // The identifiers must be swapped before InitializeAds, since the load requests read these
  // fields when they are made.
  if (enableTestMode) {
    bannerID = adnet::test_units::banner;
    interstitialID = adnet::test_units::interstitial;
    AppOpen = adnet::test_units::app_open;
    rewardedVideoID = adnet::test_units::rewarded;
    secondNetworkGameId = adnet::test_game_id;
  }
  if (IsInternetConnection()) {
    InitializeAds();
  } else {
    // Left false so that CheckInitialization starts the networks on the first show call made once
    // there is a connection.
    isAdInitialized = false;
  }
}

void AdsManager::on_disable() {
  // The delayed show stops with the object; nothing is on its way any more.
  primary_show_pending_ = false;
}

bool AdsManager::IsInternetConnection() { return engine().app().reachability() != Reachability::not_reachable; }

void AdsManager::InitializeAds() {
  // Set before the requests go out, so show calls that follow pass CheckInitialization and do not
  // start the whole sequence again.
  isAdInitialized = true;
  guarded([&] {
    adnet::PrimaryNetwork& primary = networks().primary();
    // The load and close callbacks in this class change its members without a lock, which relies
    // on events arriving on the main thread.
    primary.initialize([&primary](const adnet::InitializationStatus&) { primary.set_events_on_main_thread(true); });
    LoadAd();
    RequestBanner();
    RequestLargeBanner();
    RequestInterstitial();
    RequestRewardedVideo();
    InitSecondNetwork();
  });
}

// Returns false on the call that starts initialization, even though the requests have then been
// made: the ads still have to load. The caller gives up on that show, and a later one goes
// through.
bool AdsManager::CheckInitialization() {
  if (isAdInitialized) return true;
  InitializeAds();
  return false;
}

void AdsManager::InitSecondNetwork() {
  adnet::SecondNetwork& second = networks().second();
  // Does nothing once the network is up or where it is unsupported, so ShowInterstitial can call
  // this again as a retry when an earlier attempt has not succeeded.
  if (!second.is_initialized() && second.is_supported())
    second.initialize(secondNetworkGameId, enableTestMode, *this, life_of(*this));
}

adnet::AdRequest AdsManager::CreateAdRequest() { return adnet::AdRequest{}; }

// Banners.

void AdsManager::RequestBanner() {
  // An existing banner is kept for good and only shown or hidden, so repeated requests never stack
  // a second view over the first.
  if (smallbannerView) return;
  smallbannerView = networks().primary().create_banner(bannerID, adnet::AdSize::banner(), adnet::AdPosition::top);
  smallbannerView->load(CreateAdRequest());
  // Hidden straight after the load is requested, so the banner stays out of sight until
  // ShowSmallBanner asks for it.
  smallbannerView->hide();
}

void AdsManager::RequestLargeBanner() {
  if (largebannerView) return;
  // Shares bannerID with the small banner; only the size and the corner differ, so a change of
  // that identifier affects both.
  largebannerView =
      networks().primary().create_banner(bannerID, adnet::AdSize::medium_rectangle(), adnet::AdPosition::bottom_left);
  largebannerView->load(CreateAdRequest());
  largebannerView->hide();
}

void AdsManager::ShowSmallBanner() {
  if (!IsInternetConnection() || !CheckInitialization()) return;
  if (smallbannerView) smallbannerView->show();
}

void AdsManager::HideSmallBanner() {
  // No connection check here, unlike in the show call: a banner already on screen must be
  // removable after the device goes offline.
  if (smallbannerView) smallbannerView->hide();
}

void AdsManager::ShowLargeBanner() {
  if (!IsInternetConnection() || !CheckInitialization()) return;
  if (largebannerView) largebannerView->show();
}

void AdsManager::HideLargeBanner() {
  if (largebannerView) largebannerView->hide();
}

// Interstitials.

void AdsManager::RequestInterstitial() {
  try {
    if (!IsInternetConnection()) return;
    if (interstitial) {
      // A usable ad is kept rather than loaded again. Only a spent one is destroyed to make room,
      // which is what happens when the close handler calls this.
      if (interstitial->can_show()) return;
      interstitial->destroy();
      interstitial.reset();
    }
    // The load may finish after the manager is gone, so the callback holds a Ref and looks it up
    // again instead of keeping a raw pointer.
    Ref<AdsManager> self(this);
    networks().primary().load_interstitial(
        interstitialID, CreateAdRequest(), [self](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
          AdsManager* m = self.get_if();
          if (!m) return;
          // Success needs both an ad and no error. The outcome is kept in showInterFailed, which
          // makes the next ShowInterstitial request a fresh load after a failure.
          if (ad && !error) {
            m->interstitial = ad;
            m->showInterFailed = false;
            m->RegisterReloadHandler(ad);
          } else {
            m->log().error("interstitial ad failed to load an ad with error : " + (error ? error->text() : std::string()));
            m->interstitial.reset();
            m->showInterFailed = true;
          }
        });
  } catch (...) {
    log().error("Inter Ad Issue ");
  }
}

void AdsManager::RegisterReloadHandler(const std::shared_ptr<InterstitialAd>& ad) {
  try {
    Ref<AdsManager> self(this);
    // Closing and failing to show end the same way: request a replacement, take the panel down,
    // then clear the pending state. Leaving out the last step would keep full_screen_in_progress()
    // true and refuse later interstitials and rewarded videos.
    auto reload = [self] {
      if (AdsManager* m = self.get_if()) {
        m->RequestInterstitial();
        m->AdBreakDisable();
        m->primary_show_ended();
      }
    };
    ad->on_closed = reload;
    ad->on_failed_to_show = [reload](const AdError&) { reload(); };
  } catch (...) {
    AdBreakDisable();
    log().error("FloorInter HANDLER iSSUE");
  }
}

void AdsManager::show_ad_break_panel() {
  // Fetched first, so a missing template throws before the current panel is touched.
  GameObject& templ = AdBreak.get();
  // At most one panel: one left from an earlier request goes first.
  AdBreakDisable();
  GameObject& panel = engine().instantiate(templ, nullptr);
  // The template is kept inactive, so its copy has to be switched on to be seen.
  panel.set_active(true);
  AdBreakPanel = Ref<GameObject>(&panel);
}

void AdsManager::AdBreakDisable() {
  // With no panel up this does nothing, so the close and failure handlers can call it without
  // checking.
  if (GameObject* panel = AdBreakPanel.get_if()) {
    panel->set_active(false);
    engine().destroy(*panel);
  }
}

void AdsManager::primary_show_ended() {
  primary_show_pending_ = false;
  reward_earned_ = false;
}

// Tries the primary network first, then the second, and otherwise only starts the second for a
// later call. Nothing is queued: a request refused by one of the checks is simply dropped.
void AdsManager::ShowInterstitial() {
  if (!IsInternetConnection()) return;
  if (!CheckInitialization()) return;
  // One full-screen ad at a time: a second request would leave the first panel behind.
  if (full_screen_in_progress()) return;
  adnet::AdNetworks& nets = networks();
  if (interstitial && interstitial->can_show()) {
    shared().OpenAppPause = true;
    show_ad_break_panel();
    // Raised only after the panel exists. If making the panel throws, the flag stays false and
    // later requests are not blocked by a show that never began.
    primary_show_pending_ = true;
    start_routine(AdShowDely(2));
  } else if (nets.second().is_initialized()) {
    shared().OpenAppPause = true;
    ShowSecondNetworkAd();
  } else {
    InitSecondNetwork();
  }
  // A spent ad left in place (its reload found the device offline) would otherwise never be
  // replaced; it is retried like a failed load.
  if (showInterFailed || (interstitial && !interstitial->can_show() && !interstitial->on_screen())) RequestInterstitial();
}

Routine AdsManager::AdShowDely(int kind) {
  // Leaves the panel up for a second before the ad covers it. Other code runs meanwhile, so the ad
  // pointers are tested again afterwards instead of relying on the caller's check.
  co_await wait_seconds(1.0);
  bool shown = false;
  if (kind == 2 && interstitial) {
    interstitial->show();
    shown = true;
  } else if (kind == 1 && rewardedAd) {
    Ref<AdsManager> self(this);
    // Cleared right before the show, so a reward notification left from an earlier video cannot
    // pay for this one.
    reward_earned_ = false;
    rewardedAd->show([self](const adnet::Reward&) {
      if (AdsManager* m = self.get_if()) m->reward_earned_ = true;
    });
    shown = true;
  }
  // Nothing left to show: no close will come to take the panel down.
  if (!shown) {
    AdBreakDisable();
    primary_show_ended();
  }
}

void AdsManager::ShowSecondNetworkAd() {
  adnet::SecondNetwork& second = networks().second();
  // Scripts can call this operation directly, so it repeats the check and the flag that
  // ShowInterstitial has already dealt with.
  if (!second.is_initialized()) return;
  shared().OpenAppPause = true;
  second.show(_androidAdUnitIdInt, *this, life_of(*this));
}

// Rewarded videos.

void AdsManager::RequestRewardedVideo() {
  try {
    if (!IsInternetConnection()) return;
    if (rewardedAd) {
      // Same rule as for interstitials: a video that can still be shown is kept, a spent one is
      // destroyed before its successor is requested.
      if (rewardedAd->can_show()) return;
      rewardedAd->destroy();
      rewardedAd.reset();
    }
    Ref<AdsManager> self(this);
    networks().primary().load_rewarded(rewardedVideoID, CreateAdRequest(),
                                       [self](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                                         AdsManager* m = self.get_if();
                                         if (!m) return;
                                         if (ad && !error) {
                                           m->rewardedAd = ad;
                                           m->RegisterReloadHandler(ad);
                                         } else {
                                           m->log().error("Rewarded ad failed to load an ad with error : " +
                                                          (error ? error->text() : std::string()));
                                           m->rewardedAd.reset();
                                         }
                                       });
  } catch (...) {
    log().error("Rewarded Ad Load Issue ");
  }
}

void AdsManager::RegisterReloadHandler(const std::shared_ptr<RewardedAd>& ad) {
  try {
    Ref<AdsManager> self(this);
    ad->on_closed = [self] {
      AdsManager* m = self.get_if();
      if (!m) return;
      // Copied and cleared first, so the reward is paid at most once for each close. reward() then
      // runs while primary_show_pending_ is still true, so an ad requested from within the
      // reward's receiver is refused until primary_show_ended() below.
      const bool earned = m->reward_earned_;
      m->reward_earned_ = false;
      m->RequestRewardedVideo();
      // Only a video watched to its end pays; closing it early forfeits the reward.
      if (earned) m->reward();
      m->AdBreakDisable();
      m->primary_show_ended();
    };
    // An ad that could not be shown pays nothing, so this follows the close handler without the
    // reward step.
    ad->on_failed_to_show = [self](const AdError&) {
      AdsManager* m = self.get_if();
      if (!m) return;
      m->RequestRewardedVideo();
      m->AdBreakDisable();
      m->primary_show_ended();
    };
  } catch (...) {
    AdBreakDisable();
    log().error("Rewarded HANDLER iSSUE");
  }
}

void AdsManager::ShowRewardBasedVideo(int val) {
  if (!IsInternetConnection()) return;
  if (!CheckInitialization()) return;
  // Checked before `count` changes, so an ad on its way keeps the reward it was asked for.
  if (full_screen_in_progress()) return;
  // Kept in the member because the reward is paid much later, from a callback that does not carry
  // it. For example, a request with 2 while a video asked for with 0 is up returns above, and that
  // video still pays the cash.
  count = val;
  adnet::AdNetworks& nets = networks();
  if (rewardedAd && rewardedAd->can_show()) {
    shared().OpenAppPause = true;
    show_ad_break_panel();
    primary_show_pending_ = true;
    start_routine(AdShowDely(1));
  } else if (nets.second().is_initialized()) {
    shared().OpenAppPause = true;
    OnShowSecondNetworkRewarded();
  }
}

void AdsManager::OnShowSecondNetworkRewarded() {
  shared().OpenAppPause = true;
  networks().second().show(_androidAdUnitIdRewarded, *this, life_of(*this));
}

void AdsManager::reward() {
  // The reward targets belong to other scenes' scripts, whose scene may have ended while the
  // video played (their references are reset then): say so, instead of a missing reference.
  auto deliver = [this](const Ref<Component>& target, const char* operation, const char* what, const char* receiver) {
    Component* c = target.get_if();
    if (!c) {
      log().warning(std::string("AdsManager.reward: ") + what + " is dropped: no " + receiver +
                    " is loaded to receive it (its scene has ended or was never opened)");
      return;
    }
    // The operation is looked up by name, so the strings passed below must match the names the
    // receivers register, letter for letter; a mismatch only logs an error and the reward is lost.
    if (!engine().call_operation(*c, operation))
      log().error("AdsManager.reward: " + std::string(c->kind()) + " has no operation '" + operation + "'");
  };
  engine().call_hook(*this, "reward", [&] {
    if (count == 2) {
      deliver(engine().session().get<RewardTargets>().parking, "Skiped", "the level skip", "parking manager (Gamemanager)");
    } else if (count == 0) {
      deliver(engine().session().get<RewardTargets>().menu, "RewardPanel", "the +200 cash reward", "menu controller (gui)");
    }
  });
}

// Second network listeners.

void AdsManager::OnInitializationComplete() {
  log().info("Initialize Completed");
  // Both placements are loaded as soon as the network is ready, so that the fallback has something
  // to show; after each completed show the same placement is loaded again.
  adnet::SecondNetwork& second = networks().second();
  second.load(_androidAdUnitIdInt, *this, life_of(*this));
  second.load(_androidAdUnitIdRewarded, *this, life_of(*this));
}

void AdsManager::OnInitializationFailed(adnet::InitializationError error, const std::string& message) {
  log().info("Second network initialization failed: " + std::string(adnet::name_of(error)) + " - " + message);
}

void AdsManager::OnSecondNetworkAdLoaded(const std::string& /*placement*/) {}

void AdsManager::OnSecondNetworkFailedToLoad(const std::string& placement, adnet::LoadError error,
                                             const std::string& message) {
  log().info("Error loading Ad Unit: " + placement + " - " + std::string(adnet::name_of(error)) + " - " + message);
}

void AdsManager::OnSecondNetworkShowFailure(const std::string& placement, adnet::ShowError error,
                                            const std::string& message) {
  log().info("Error showing Ad Unit " + placement + ": " + std::string(adnet::name_of(error)) + " - " + message);
}

void AdsManager::OnSecondNetworkShowStart(const std::string& /*placement*/) {}

void AdsManager::OnSecondNetworkShowClick(const std::string& /*placement*/) {}

void AdsManager::OnSecondNetworkShowComplete(const std::string& placement, adnet::ShowCompletionState state) {
  // The placement tells the two kinds of ad apart: only the rewarded one looks at the completion
  // state, and a placement that matches neither is ignored. The reload follows a skipped video
  // too, so the next request can be served.
  if (placement == _androidAdUnitIdRewarded) {
    log().info("Second network rewarded ad completed");
    // A skipped video forfeits the reward, as closing a primary one early does.
    if (state == adnet::ShowCompletionState::completed) {
      reward();
    } else {
      log().info("Second network rewarded ad was skipped: no reward");
    }
    networks().second().load(_androidAdUnitIdRewarded, *this, life_of(*this));
  } else if (placement == _androidAdUnitIdInt) {
    log().info("Second network interstitial completed");
    networks().second().load(_androidAdUnitIdInt, *this, life_of(*this));
  }
}

// App-open ads.

void AdsManager::LoadAd() {
  if (!IsInternetConnection()) return;
  if (adOpen) {
    // Unlike the other requests, this drops the current ad even if it could still be shown, so
    // adOpen is empty until the new load succeeds.
    adOpen->destroy();
    adOpen.reset();
  }
  Ref<AdsManager> self(this);
  networks().primary().load_app_open(
      AppOpen, adnet::ScreenOrientation::landscape_left, CreateAdRequest(),
      [self](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
        AdsManager* m = self.get_if();
        if (!m) return;
        if (ad && !error) {
          m->adOpen = ad;
          // Taken when the load finishes, not when it is requested, because IsAdAvailable measures
          // the ad's age from here.
          m->loadTime = m->engine().clock().utc_now_seconds();
          m->RegisterEventHandlers(ad);
        } else {
          m->log().error("app open ad failed to load an ad with error : " + (error ? error->text() : std::string()));
        }
      });
}

void AdsManager::RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
  try {
    Ref<AdsManager> self(this);
    // App-open ads have no panel and never raise primary_show_pending_, so the handlers only need
    // to load a replacement.
    auto reload = [self] {
      if (AdsManager* m = self.get_if()) m->LoadAd();
    };
    ad->on_closed = reload;
    ad->on_failed_to_show = [reload](const AdError&) { reload(); };
  } catch (...) {
    log().error("AppOpen HANDLER iSSUE");
  }
}

bool AdsManager::IsAdAvailable() const {
  if (!adOpen || !adOpen->can_show()) return false;
  // An ad expires at exactly four hours: 14399 seconds after loading gives just under 4.0 and it
  // may be shown, 14400 gives 4.0 and it may not.
  const double hours = static_cast<double>(engine().clock().utc_now_seconds() - loadTime) / 3600.0;
  return hours < 4.0;
}

void AdsManager::ShowAdIfAvailable() {
  if (IsAdAvailable()) adOpen->show();
}

// Sets the flag to whatever is passed, so false lets the next return show an app-open ad again.
void AdsManager::openappsettrue(bool bl) { shared().OpenAppPause = bl; }

void AdsManager::update() {
  // The return from an ad the player came back to while it was up: it uses the flag up and
  // shows nothing, as the ad's own close would have.
  if (!return_during_ad_ || full_screen_in_progress() || !engine().focused()) return;
  return_during_ad_ = false;
  shared().OpenAppPause = false;
}

// Acts on returns only. For example, ShowInterstitial sets OpenAppPause; a return after the ad has
// closed uses the flag up and shows nothing, and the return after that may show an app-open ad.
void AdsManager::on_app_pause(bool paused) {
  if (duplicate_ || paused) return;
  // A return while a full-screen ad is up, or announced by its ad-break second, lands on that
  // ad, as on a phone: the game comes back only when the ad closes. The game is in the
  // foreground by then, so no second return comes; update() takes it as that ad's return.
  if (full_screen_in_progress()) {
    return_during_ad_ = true;
    return;
  }
  // This return settles the matter itself. A note left from an earlier one would make update()
  // clear OpenAppPause again, perhaps after a new ad had set it.
  return_during_ad_ = false;
  if (shared().OpenAppPause) {
    shared().OpenAppPause = false;
    return;
  }
  ShowAdIfAvailable();
}

}  // namespace rc
