#include "game/ads/AdsManager.hpp"

namespace rc {

// First cut: the public surface links; the behaviour follows.
Ref<AdsManager> AdsManager::Instance;
bool AdsManager::OpenAppPause = false;

TypeInfo AdsManager::reflect() {
  return TypeBuilder<AdsManager>("AdsManager")
      .op("ShowSmallBanner", &AdsManager::ShowSmallBanner)
      .op("HideSmallBanner", &AdsManager::HideSmallBanner)
      .op("ShowLargeBanner", &AdsManager::ShowLargeBanner)
      .op("HideLargeBanner", &AdsManager::HideLargeBanner)
      .op("ShowInterstitial", &AdsManager::ShowInterstitial)
      .op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo);
}

void AdsManager::on_create() {}
void AdsManager::on_start() {}
void AdsManager::on_disable() {}
void AdsManager::on_app_pause(bool) {}
bool AdsManager::IsInternetConnection() { return false; }
void AdsManager::InitSecondNetwork() {}
void AdsManager::ShowSmallBanner() {}
void AdsManager::HideSmallBanner() {}
void AdsManager::ShowLargeBanner() {}
void AdsManager::HideLargeBanner() {}
void AdsManager::ShowInterstitial() {}
void AdsManager::ShowSecondNetworkAd() {}
void AdsManager::ShowRewardBasedVideo(int) {}
void AdsManager::OnShowSecondNetworkRewarded() {}
void AdsManager::LoadAd() {}
void AdsManager::ShowAdIfAvailable() {}
bool AdsManager::IsAdAvailable() const { return false; }
void AdsManager::openappsettrue(bool bl) { OpenAppPause = bl; }
void AdsManager::OnInitializationComplete() {}
void AdsManager::OnInitializationFailed(adnet::InitializationError, const std::string&) {}
void AdsManager::OnSecondNetworkAdLoaded(const std::string&) {}
void AdsManager::OnSecondNetworkFailedToLoad(const std::string&, adnet::LoadError, const std::string&) {}
void AdsManager::OnSecondNetworkShowFailure(const std::string&, adnet::ShowError, const std::string&) {}
void AdsManager::OnSecondNetworkShowStart(const std::string&) {}
void AdsManager::OnSecondNetworkShowClick(const std::string&) {}
void AdsManager::OnSecondNetworkShowComplete(const std::string&, adnet::ShowCompletionState) {}
bool AdsManager::full_screen_in_progress() const { return false; }

}  // namespace rc
