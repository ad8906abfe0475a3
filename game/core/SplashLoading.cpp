/*
 * Drives the splash from the stored acceptance flag to the menu scene. on_start picks the loading
 * bar or the policy panel, and Accept switches from the second to the first. Once startLoading is
 * set, update fills the bar to 0.7 and hands it to the LoadingScene routine, which fills the rest.
 */
#include "game/core/SplashLoading.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

TypeInfo SplashLoading::reflect() {
  return TypeBuilder<SplashLoading>("SplashLoading")
      .field("fillbar", &SplashLoading::fillbar)
      .field("loadingBar", &SplashLoading::loadingBar)
      .field("privacyPolicy", &SplashLoading::privacyPolicy)
      .field("startLoading", &SplashLoading::startLoading)
      .op("Accept", &SplashLoading::Accept)
      .op("More", &SplashLoading::More);
}

void SplashLoading::on_start() {
  const bool accepted = engine().prefs().get_int(key::Privacy) == 1;
  loadingBar->set_active(accepted);
  privacyPolicy->set_active(!accepted);
  startLoading = accepted;
}

void SplashLoading::update() {
  if (!startLoading) return;
  // A tenth of the bar a second, whatever the device: the first phase has a fixed length.
  fillbar->set_fill_amount(fillbar->fill_amount() + engine().time().delta() * 0.1f);
  if (fillbar->fill_amount() >= 0.7f) {
    start_routine(LoadingScene("MainMenu"));
    // Cleared so that the next frame does not start a second routine.
    startLoading = false;
  }
}

void SplashLoading::Accept() {
  engine().prefs().set_int(key::Privacy, 1);
  loadingBar->set_active(true);
  privacyPolicy->set_active(false);
  startLoading = true;
}

void SplashLoading::More(std::string url) { engine().app().open_url(url); }

Routine SplashLoading::LoadingScene(std::string SceneName) {
  auto load = engine().scenes().load_async(SceneName);
  load->allow_activation = false;
  while (fillbar->fill_amount() < 1.0f) {
    // A progress of 0.3 adds 0.1 a frame, so the fill speeds up as loading advances and waits
    // while progress is 0.
    fillbar->set_fill_amount(fillbar->fill_amount() + std::clamp(load->progress / 3.0f, 0.0f, 1.0f));
    co_await next_frame();
  }
  co_await wait_seconds(1.0);
  load->allow_activation = true;
}

}  // namespace rc
