#pragma once
// An engine with both simulated ad networks over an in-memory store, stepped at the headless
// frame time, and a script that counts the app pause hooks a full-screen ad causes.
#include <string>

#include <gtest/gtest.h>

#include "adnet/ad_networks.hpp"
#include "adnet/ad_views.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"

namespace rc::testing {

class PauseCounter : public Script<PauseCounter> {
 public:
  int pauses = 0;
  int resumes = 0;
  static TypeInfo reflect() { return TypeBuilder<PauseCounter>("PauseCounter"); }
  void on_app_pause(bool paused) override { ++(paused ? pauses : resumes); }
};

struct AdnetFixture : ::testing::Test {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  adnet::AdNetworks& nets = install_ad_networks(engine);
  adnet::PrimaryNetwork& primary = nets.primary();
  adnet::SecondNetwork& second = nets.second();
  PauseCounter& pause = engine.create("PauseCounter").add<PauseCounter>();

  AdnetFixture() { log.set_quiet(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void set_online(bool online) {
    engine.app().set_reachability(online ? Reachability::via_local_area : Reachability::not_reachable);
  }
  // The close button of the ad on top, as the player sees it.
  Button* close_button() {
    const adnet::FullScreenAd* top = nets.screen().top();
    GameObject* view = top ? top->view.get_if() : nullptr;
    GameObject* b = view ? view->child("Card/Close") : nullptr;
    return b ? b->get<Button>() : nullptr;
  }
  std::string top_label() {
    const adnet::FullScreenAd* top = nets.screen().top();
    return top ? top->label() : "none";
  }
};

}  // namespace rc::testing
