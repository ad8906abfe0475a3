#pragma once
// The splash screen: the one-time privacy acceptance, then a two-phase bar while "MainMenu"
// loads in the background; the menu replaces the splash one second after the bar is full.
#include <string>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class SplashLoading : public Script<SplashLoading> {
 public:
  Ref<Image> fillbar;
  Ref<GameObject> loadingBar;
  Ref<GameObject> privacyPolicy;
  bool startLoading = false;

  static TypeInfo reflect();

  void on_start() override;
  void update() override;

  void Accept();
  void More(std::string url);
  // Started once with "MainMenu" when the first phase ends.
  Routine LoadingScene(std::string SceneName);

  void remap_refs(const CloneMap& map) override {
    fillbar.remap(map);
    loadingBar.remap(map);
    privacyPolicy.remap(map);
  }
};

}  // namespace rc
