#pragma once
// The game's one ad manager. Menu and level code reach it only through the class-wide `Instance`
// and never talk to an ad network. Every operation returns at once: loads and shows complete
// later, through callbacks that arrive on the main thread. The object survives scene loads, so
// loaded ads, banners and flags carry over between scenes.
#include <cstdint>
#include <memory>
#include <string>

#include "adnet/second_listeners.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/session.hpp"

namespace rc {

class Engine;
class GameObject;
struct AdsManagerShared;

namespace adnet {
class AdNetworks;
class BannerView;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
struct AdRequest;
}  // namespace adnet

class AdsManager : public Script<AdsManager>,
                   public adnet::InitializationListener,
                   public adnet::LoadListener,
                   public adnet::ShowListener {
 public:
  // Ad unit identifiers, set on the manager's object (replaced in test mode).
  std::string AppOpen;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedVideoID;
  std::string secondNetworkGameId;

  std::shared_ptr<adnet::BannerView> smallbannerView;
  std::shared_ptr<adnet::BannerView> largebannerView;
  std::shared_ptr<adnet::InterstitialAd> interstitial;
  std::shared_ptr<adnet::RewardedAd> rewardedAd;
  bool isAdInitialized = false;
  bool enableTestMode = false;
  // Template of the ad-break panel; an inactive object kept under the manager's object.
  Ref<GameObject> AdBreak;
  std::string _androidAdUnitIdRewarded = "Rewarded_Android";
  std::string _androidAdUnitIdInt = "Interstitial_Android";
  // Reward selector: 0 the menu's cash, 2 the parking skip, anything else nothing.
  int count = 0;
  Ref<GameObject> AdBreakPanel;
  bool showInterFailed = false;
  std::shared_ptr<adnet::AppOpenAd> adOpen;
  std::int64_t loadTime = 0;  // UTC seconds since the epoch at which adOpen finished loading; not reflected: read as IsAdAvailable

  static TypeInfo reflect();

  void on_create() override;
  void on_start() override;
  void on_disable() override;
  void on_app_pause(bool paused) override;
  void update() override;

  // Start-up and connectivity.
  bool IsInternetConnection();
  void InitSecondNetwork();

  // Banners and interstitials.
  void ShowSmallBanner();
  void HideSmallBanner();
  void ShowLargeBanner();
  void HideLargeBanner();
  void ShowInterstitial();
  void ShowSecondNetworkAd();

  // Rewarded videos: `val` is the reward selector kept in `count`.
  void ShowRewardBasedVideo(int val);
  void OnShowSecondNetworkRewarded();

  // App-open ads.
  void LoadAd();
  void ShowAdIfAvailable();
  bool IsAdAvailable() const;
  void openappsettrue(bool bl);

  // Second network listeners.
  void OnInitializationComplete() override;
  void OnInitializationFailed(adnet::InitializationError error, const std::string& message) override;
  void OnSecondNetworkAdLoaded(const std::string& placement) override;
  void OnSecondNetworkFailedToLoad(const std::string& placement, adnet::LoadError error,
                                   const std::string& message) override;
  void OnSecondNetworkShowFailure(const std::string& placement, adnet::ShowError error,
                                  const std::string& message) override;
  void OnSecondNetworkShowStart(const std::string& placement) override;
  void OnSecondNetworkShowClick(const std::string& placement) override;
  void OnSecondNetworkShowComplete(const std::string& placement, adnet::ShowCompletionState state) override;

  // A primary full-screen ad is announced, on screen, or a second-network ad is on screen.
  bool full_screen_in_progress() const;

 private:
  adnet::AdNetworks& networks() const;
  void InitializeAds();
  bool CheckInitialization();
  adnet::AdRequest CreateAdRequest();
  void RequestBanner();
  void RequestLargeBanner();
  void RequestInterstitial();
  void RegisterReloadHandler(const std::shared_ptr<adnet::InterstitialAd>& ad);
  void RegisterReloadHandler(const std::shared_ptr<adnet::RewardedAd>& ad);
  void RegisterEventHandlers(const std::shared_ptr<adnet::AppOpenAd>& ad);
  void AdBreakDisable();
  Routine AdShowDely(int kind);
  void RequestRewardedVideo();
  void reward();
  void show_ad_break_panel();
  void primary_show_ended();

  AdsManagerShared& shared() const;
  bool duplicate_ = false;
  bool started_ = false;
  // Between a primary full-screen request and its ad's close or failure.
  bool primary_show_pending_ = false;
  // Set by the rewarded ad's reward notification; the close grants the reward only then.
  bool reward_earned_ = false;
  // The player came back while a full-screen ad of ours was up or announced.
  bool return_during_ad_ = false;
};

struct AdsManagerShared {
  static constexpr std::string_view class_name = "AdsManager";
  // The one live manager; unset until the first manager object is created. A weak reference:
  // it reads as missing once its object is gone.
  Ref<AdsManager> Instance;
  // True: the next return to the foreground shows no app-open ad (and clears the flag).
  bool OpenAppPause = false;
  static void reflect(SharedTable<AdsManagerShared>& t) {
    t.member("Instance", &AdsManagerShared::Instance).member("OpenAppPause", &AdsManagerShared::OpenAppPause);
  }
};

// The live manager of this run; throws MissingReference (skipped by guards) when there is none.
AdsManager& ads_instance(Engine& engine);

}  // namespace rc
