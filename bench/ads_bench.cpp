// Every operation of the ad manager runs on the main thread inside a frame, so each must return
// at once (target: 50 microseconds) whatever the networks are doing. Here the networks carry a
// backlog of slow requests; state is reset between iterations outside the timed region.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "adnet/ad_networks.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/ads_content.hpp"
#include "game/ads/reward_targets.hpp"

namespace {

using namespace rc;
using adnet::AdFormat;

class RewardSink : public Script<RewardSink> {
 public:
  int rewards = 0;
  static TypeInfo reflect() { return TypeBuilder<RewardSink>("RewardSink").op("RewardPanel", &RewardSink::RewardPanel); }
  void RewardPanel() { ++rewards; }
};

struct World {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  adnet::AdNetworks& nets = install_ad_networks(engine);
  AdsManager* manager = nullptr;

  explicit World(bool primary_fills = true) {
    log.set_quiet(true);
    engine.scenes().add("Bench", [](Engine& e) {
      create_ads_manager(e);
      e.session().get<RewardTargets>().menu = Ref<Component>(&e.create("Menu").add<RewardSink>());
    });
    if (!primary_fills) {
      for (AdFormat f : {AdFormat::interstitial, AdFormat::rewarded}) nets.primary().behaviour(f).load = adnet::LoadOutcome::nofill;
    }
    for (AdFormat f : {AdFormat::interstitial, AdFormat::rewarded}) nets.second().behaviour(f).latency = 0.0;
    engine.load_scene_now("Bench");
    frames(40);
    manager = &ads_instance(engine);
    // A backlog the networks are still working on: 100 slow loads of each format, each through
    // its own format's call so that format's latency applies.
    auto& p = nets.primary();
    backlog_banner = p.create_banner("pub-0/backlog", adnet::AdSize::banner(), adnet::AdPosition::top);
    for (AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded, AdFormat::appopen}) {
      const double latency = p.behaviour(f).latency;
      p.behaviour(f).latency = 1e9;
      for (int i = 0; i < 100; ++i) {
        if (f == AdFormat::banner) backlog_banner->load({});
        if (f == AdFormat::interstitial) p.load_interstitial("pub-0/0", {}, nullptr);
        if (f == AdFormat::rewarded) p.load_rewarded("pub-0/0", {}, nullptr);
        if (f == AdFormat::appopen) p.load_app_open("pub-0/0", adnet::ScreenOrientation::landscape_left, {}, nullptr);
      }
      p.behaviour(f).latency = latency;
    }
    backlog = p.pending();
  }
  std::shared_ptr<adnet::BannerView> backlog_banner;
  std::size_t backlog = 0;  // requests still in flight when the timing starts
  AdsManagerShared& shared() { return engine.session().get<AdsManagerShared>(); }
  int rewards() { return static_cast<RewardSink&>(engine.session().get<RewardTargets>().menu.get()).rewards; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  // Takes down whatever a show started: the delayed show, the panel, the ads on screen.
  void settle() {
    manager->object().set_active(false);
    manager->object().set_active(true);
    if (GameObject* panel = manager->AdBreakPanel.get_if()) engine.destroy_now(*panel);
    while (const adnet::FullScreenAd* top = nets.screen().top()) nets.screen().close(top->id);
    shared().OpenAppPause = false;
    frames(2);
  }
};

// How many of the game's calls into the networks start with `call` ("show Rewarded_Android").
int calls(const World& w, const std::string& call) {
  int n = 0;
  for (const auto& line : w.nets.journal()) n += line.rfind(call, 0) == 0 ? 1 : 0;
  return n;
}

// Times op, resetting between iterations; `path` counts the iterations that reached the
// network call the case is about, so a figure never comes from a shortcut.
template <class Op, class Reset>
void run(benchmark::State& state, World& w, Op op, Reset reset, const std::string& path = {}) {
  const int before = path.empty() ? 0 : calls(w, path);
  for (auto _ : state) {
    op();
    state.PauseTiming();
    reset();
    state.ResumeTiming();
  }
  if (!path.empty())
    state.counters["on_path"] = static_cast<double>(calls(w, path) - before) / static_cast<double>(state.iterations());
}

// Each call finds its banner in the other state (reset outside the timing), so every timed call
// changes what is on screen; `changed` counts the calls that did.
void banner_case(benchmark::State& s, bool large, bool show) {
  World w;
  w.frames(60);  // both banners loaded
  adnet::BannerView& banner = *(large ? w.manager->largebannerView : w.manager->smallbannerView);
  auto op = [&] {
    if (large) {
      show ? w.manager->ShowLargeBanner() : w.manager->HideLargeBanner();
    } else {
      show ? w.manager->ShowSmallBanner() : w.manager->HideSmallBanner();
    }
  };
  show ? banner.hide() : banner.show();
  int changed = 0;
  for (auto _ : s) {
    op();
    s.PauseTiming();
    changed += banner.visible() == show ? 1 : 0;
    show ? banner.hide() : banner.show();
    s.ResumeTiming();
  }
  s.counters["changed"] = static_cast<double>(changed) / static_cast<double>(s.iterations());
  s.counters["backlog"] = static_cast<double>(w.backlog);
}
void BM_ShowSmallBanner(benchmark::State& s) { banner_case(s, false, true); }
void BM_HideSmallBanner(benchmark::State& s) { banner_case(s, false, false); }
void BM_ShowLargeBanner(benchmark::State& s) { banner_case(s, true, true); }
void BM_HideLargeBanner(benchmark::State& s) { banner_case(s, true, false); }

// The primary path: the ad-break panel copied from its template and the delayed show started.
void BM_ShowInterstitialPrimary(benchmark::State& s) {
  World w;
  run(s, w, [&] { w.manager->ShowInterstitial(); },
      [&] {
        w.frames(62);  // the delayed show runs
        w.settle();
        w.frames(25);  // its close asked for the next one
      },
      "show interstitial");
}

// The fallback: the second network's placement shown at once, a new primary load requested.
void BM_ShowInterstitialFallback(benchmark::State& s) {
  World w(false);
  run(s, w, [&] { w.manager->ShowInterstitial(); },
      [&] {
        w.settle();
        w.frames(3);  // the completed show reloads its placement
      },
      "show Interstitial_Android");
}

void BM_ShowInterstitialOffline(benchmark::State& s) {
  World w;
  w.engine.app().set_reachability(Reachability::not_reachable);
  for (auto _ : s) w.manager->ShowInterstitial();
}

void BM_ShowRewardBasedVideoPrimary(benchmark::State& s) {
  World w;
  run(s, w, [&] { w.manager->ShowRewardBasedVideo(0); },
      [&] {
        w.frames(62);
        w.settle();
        w.frames(25);
      },
      "show rewarded");
}

void BM_ShowRewardBasedVideoFallback(benchmark::State& s) {
  World w(false);
  run(s, w, [&] { w.manager->ShowRewardBasedVideo(0); },
      [&] {
        w.settle();
        w.frames(3);
      },
      "show Rewarded_Android");
}

// The delayed show's end: the loaded interstitial put on screen.
void BM_InterstitialShow(benchmark::State& s) {
  World w;
  run(s, w, [&] { w.manager->interstitial->show(); },
      [&] {
        w.settle();
        w.frames(25);  // the close asked for a new one
      },
      "show interstitial");
}

// The close handler of a shown interstitial: a new load requested, the panel destroyed.
void BM_InterstitialClosedHandler(benchmark::State& s) {
  World w;
  auto prepare = [&] {
    w.frames(25);
    w.manager->ShowInterstitial();
    w.frames(62);
    w.nets.screen().remove(w.nets.screen().top()->id);  // off screen, no event
  };
  prepare();
  run(s, w, [&] { w.manager->interstitial->on_closed(); },
      [&] {
        w.settle();
        prepare();
      },
      "load interstitial");
}

// The close handler of a watched rewarded ad: reload, reward through the menu, panel destroyed.
void BM_RewardedClosedHandler(benchmark::State& s) {
  World w;
  auto prepare = [&] {
    w.frames(25);
    w.manager->ShowRewardBasedVideo(0);
    w.frames(62 + 5 * 60 + 2);  // watched to its reward
    w.nets.screen().remove(w.nets.screen().top()->id);
  };
  prepare();
  const int before = w.rewards();
  run(s, w, [&] { w.manager->rewardedAd->on_closed(); },
      [&] {
        w.settle();
        prepare();
      },
      "load rewarded");
  s.counters["rewarded"] = static_cast<double>(w.rewards() - before) / static_cast<double>(s.iterations());
}

void BM_SecondNetworkRewardedComplete(benchmark::State& s) {
  World w;
  for (auto _ : s) w.manager->OnSecondNetworkShowComplete("Rewarded_Android", adnet::ShowCompletionState::completed);
}

void BM_SecondNetworkInitializationComplete(benchmark::State& s) {
  World w;
  for (auto _ : s) w.manager->OnInitializationComplete();
}

void BM_LoadAd(benchmark::State& s) {
  World w;
  for (auto _ : s) w.manager->LoadAd();
}

// A return to the foreground that shows the app-open ad.
void BM_ReturnShowsAppOpen(benchmark::State& s) {
  World w;
  run(s, w, [&] { w.manager->on_app_pause(false); },
      [&] {
        w.settle();
        w.frames(25);  // its close loaded the next one
      },
      "show appopen");
}

void BM_ReturnAfterOwnAd(benchmark::State& s) {
  World w;
  for (auto _ : s) {
    w.shared().OpenAppPause = true;
    w.manager->on_app_pause(false);
  }
}

// Not a manager operation: a frame in which five loads complete, handed to the network thread
// and waited for, so the cost of that hand-over shows.
void BM_FrameWithFiveCompletions(benchmark::State& s) {
  World w;
  auto& p = w.nets.primary();
  p.behaviour(AdFormat::interstitial).latency = 0.0;
  for (auto _ : s) {
    s.PauseTiming();
    for (int i = 0; i < 5; ++i) p.load_interstitial("pub-0/1", {}, nullptr);
    s.ResumeTiming();
    w.frames(1);
  }
}

BENCHMARK(BM_ShowSmallBanner);
BENCHMARK(BM_HideSmallBanner);
BENCHMARK(BM_ShowLargeBanner);
BENCHMARK(BM_HideLargeBanner);
BENCHMARK(BM_ShowInterstitialPrimary);
BENCHMARK(BM_ShowInterstitialFallback);
BENCHMARK(BM_ShowInterstitialOffline);
BENCHMARK(BM_ShowRewardBasedVideoPrimary);
BENCHMARK(BM_ShowRewardBasedVideoFallback);
BENCHMARK(BM_InterstitialShow);
BENCHMARK(BM_InterstitialClosedHandler)->Iterations(300);
BENCHMARK(BM_RewardedClosedHandler)->Iterations(100);
// These queue a load each time: a bounded count keeps the backlog realistic.
BENCHMARK(BM_SecondNetworkRewardedComplete)->Iterations(20000);
BENCHMARK(BM_SecondNetworkInitializationComplete)->Iterations(20000);
BENCHMARK(BM_LoadAd)->Iterations(20000);
BENCHMARK(BM_ReturnShowsAppOpen);
BENCHMARK(BM_ReturnAfterOwnAd);
BENCHMARK(BM_FrameWithFiveCompletions);

}  // namespace
