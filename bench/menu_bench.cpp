// The menu's speed targets: "MainMenu" builds in at most 20 ms, a headless menu frame costs at
// most 3.3 ms (300 frames a second), and a frame with both volume controls active, each writing
// its key and flushing the store, costs at most 0.1 ms because an unchanged store writes nothing.
#include <benchmark/benchmark.h>

#include "bench_dir.hpp"

#include <filesystem>
#include <string>

#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "game/core/saved_keys.hpp"
#include "game/menu/settings.hpp"

namespace {

namespace fs = std::filesystem;

using rc::bench::BenchDir;

// An engine over a real store in a fresh dir, as the game runs it.
struct Game {
  BenchDir dir{"menu_bench"};
  rc::Log log;
  rc::Prefs prefs;
  rc::Engine engine;
  Game() : prefs(make(dir.path, log)), engine(log, prefs) {
    rc::register_scenes(engine);
    prefs.set_int(rc::key::Privacy, 1);
    prefs.set_int(rc::key::Cash, 4200);
  }
  static rc::Prefs make(const fs::path& p, rc::Log& log) {
    log.set_quiet(true);
    return rc::Prefs(p, log);
  }
  void frame() { engine.step_frame(1.0f / 60.0f); }
};

void BM_MenuSceneBuild(benchmark::State& state) {
  Game g;
  for (auto _ : state) {
    g.engine.load_scene_now("MainMenu");
    benchmark::DoNotOptimize(g.engine.object_count());
  }
  state.counters["objects"] = static_cast<double>(g.engine.object_count());
}
BENCHMARK(BM_MenuSceneBuild)->Unit(benchmark::kMillisecond);

// The main menu, the garage and the settings panel each as they run between the player's taps.
void BM_MenuFrame(benchmark::State& state) {
  Game g;
  g.engine.load_scene_now("MainMenu");
  g.frame();
  const int panel = static_cast<int>(state.range(0));
  if (panel == 1) g.engine.find("MenuCanvas/MainMenu/Buttons/Play")->need<rc::Button>().click();
  if (panel == 2) g.engine.find("MenuCanvas/SettingsPanel", true)->set_active(true);
  for (int i = 0; i < 10; ++i) g.frame();
  for (auto _ : state) g.frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"panel"})->Unit(benchmark::kMicrosecond);

// Only the two volume controls (with their sliders and sources) in a scene: the frame is their
// cost, with the flush of every frame included.
void BM_VolumeControlsFrame(benchmark::State& state) {
  Game g;
  g.engine.scenes().add("VolumeBench", [](rc::Engine& e) {
    rc::GameObject& canvas = e.create("Canvas");
    canvas.add<rc::Canvas>();
    rc::GameObject& music = e.create("Music", &canvas);
    music.add<rc::AudioSource>();
    rc::Slider& ms = e.create("MusicSlider", &canvas).add<rc::Slider>();
    music.add<rc::musiccontrol>().sliderr = &ms;
    rc::GameObject& sound = e.create("Sound", &canvas);
    sound.add<rc::AudioSource>();
    rc::Slider& ss = e.create("SoundSlider", &canvas).add<rc::Slider>();
    sound.add<rc::soundcontrol>().slider = &ss;
  });
  g.engine.load_scene_now("VolumeBench");
  g.frame();
  g.frame();  // the first start's keys are on disk now
  for (auto _ : state) g.frame();
  state.counters["dirty_after"] = g.prefs.dirty() ? 1.0 : 0.0;
}
BENCHMARK(BM_VolumeControlsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
