#pragma once
// The ad manager on its own: test scenes that hold the manager's content and stand-ins for the
// menu controller and the parking manager (the two reward targets), over an in-memory store,
// stepped at the headless frame time with the game clock fixed.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "adnet/ad_networks.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/GDPRScript.hpp"
#include "game/ads/ads_content.hpp"
#include "game/ads/reward_targets.hpp"

namespace rc::testing {

// What the reward targets saw when they were called, kept across their scenes for the run.
struct RewardLog {
  static constexpr std::string_view class_name = "RewardLog";
  int menu = 0;
  int skips = 0;
  int rewarded_requests_at_reward = -1;
  bool panel_up_at_reward = false;
  static void reflect(SharedTable<RewardLog>&) {}
  static RewardLog& note(Engine& engine) {
    RewardLog& log = engine.session().get<RewardLog>();
    log.rewarded_requests_at_reward = engine.system<adnet::AdNetworks>()->primary().load_requests(adnet::AdFormat::rewarded);
    AdsManager* m = engine.session().get<AdsManagerShared>().Instance.get_if();
    log.panel_up_at_reward = m && m->AdBreakPanel.valid() && m->AdBreakPanel->active_self();
    return log;
  }
};

// Stands in for the menu controller: +200 "Cash" per reward.
class MenuStandIn : public Script<MenuStandIn> {
 public:
  static TypeInfo reflect() { return TypeBuilder<MenuStandIn>("MenuStandIn").op("RewardPanel", &MenuStandIn::RewardPanel); }
  void on_create() override { engine().session().get<RewardTargets>().menu = Ref<Component>(this); }
  void RewardPanel() {
    ++RewardLog::note(engine()).menu;
    engine().prefs().set_int("Cash", engine().prefs().get_int("Cash") + 200);
  }
};

// Stands in for the parking manager: the skip moves to the next level and reloads the scene.
class ParkingStandIn : public Script<ParkingStandIn> {
 public:
  static TypeInfo reflect() { return TypeBuilder<ParkingStandIn>("ParkingStandIn").op("Skiped", &ParkingStandIn::Skiped); }
  void on_create() override { engine().session().get<RewardTargets>().parking = Ref<Component>(this); }
  void Skiped() {
    ++RewardLog::note(engine()).skips;
    engine().time().set_scale(1.0f);
    engine().prefs().set_int("Parking", engine().prefs().get_int("Parking") + 1);
    engine().scenes().load(engine().scenes().active_name());
  }
};

struct AdsFixture : ::testing::Test {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs, Clock(DateTime{Date{2026, 3, 10}, 10, 0, 0})};
  adnet::AdNetworks& nets = install_ad_networks(engine);
  adnet::PrimaryNetwork& primary = nets.primary();
  adnet::SecondNetwork& second = nets.second();

  AdsFixture() {
    log.set_quiet(true);
    // Every scene holds the manager's content, as a scene that may run first must.
    engine.scenes().add("Menu", [](Engine& e) {
      create_ads_manager(e);
      e.create("Menu").add<MenuStandIn>();
    });
    engine.scenes().add("Parking", [](Engine& e) {
      create_ads_manager(e);
      e.create("GameManager").add<ParkingStandIn>();
    });
    engine.scenes().add("Plain", [](Engine& e) { e.create("Nothing"); });
  }
  // The class-wide state of this run.
  template <class Block>
  Block& shared() {
    return engine.session().get<Block>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void set_online(bool online) {
    engine.app().set_reachability(online ? Reachability::via_local_area : Reachability::not_reachable);
  }
  // Loads the scene and runs its first frame (the manager's scene-start step).
  void start(const std::string& scene = "Menu", bool online = true) {
    set_online(online);
    engine.load_scene_now(scene);
    frames(1);
  }
  // Started online and every first load in.
  void start_ready(const std::string& scene = "Menu") {
    start(scene);
    seconds(0.5);
  }
  RewardLog& reward_log() { return shared<RewardLog>(); }
  AdsManager& manager() { return shared<AdsManagerShared>().Instance.get(); }
  bool panel_up() {
    AdsManager* m = shared<AdsManagerShared>().Instance.get_if();
    return m && m->AdBreakPanel.valid() && m->AdBreakPanel->active_in_hierarchy();
  }
  int panels_in_scene() {
    int n = 0;
    for (GameObject* r : engine.roots())
      if (r->name == "AdBreak" && r->active_self()) ++n;
    return n;
  }
  std::string top_label() {
    const adnet::FullScreenAd* top = nets.screen().top();
    return top ? top->label() : "none";
  }
  // The player's tap on the close button of the ad on top.
  void close_ad() {
    frames(1);  // it comes up at the start of a frame
    const adnet::FullScreenAd* top = nets.screen().top();
    ASSERT_NE(top, nullptr) << "no ad to close";
    GameObject* view = top->view.get_if();
    ASSERT_NE(view, nullptr);
    Button* close = view->child("Card/Close")->get<Button>();
    ASSERT_TRUE(close->pressable());
    close->click();
    frames(1);  // its events arrive through the main-thread queue
  }
  void watch_and_close_ad() {
    seconds(adnet::default_rewarded_length + 0.2);
    close_ad();
  }
  bool logged(const std::string& text) const { return log.contains(text); }
  int count_logged(const std::string& text) const {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  std::vector<std::string> journal_from(std::size_t first) const {
    const auto& j = nets.journal();
    return {j.begin() + static_cast<long>(std::min(first, j.size())), j.end()};
  }
  int requests(adnet::AdFormat f) const { return primary.load_requests(f); }
};

}  // namespace rc::testing
