#include "app/bench_render.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/bench_engine.hpp"
#include "app/platform_setup.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "frontend/frontend.hpp"
#include "frontend/scene_renderer.hpp"
#include "game/core/saved_keys.hpp"
#include "game/missions/Cutscen.hpp"
#include "game/missions/GameManager.hpp"
#include "game/parking/Gamemanager.hpp"

namespace rc {

namespace {

class CityOrbit : public Script<CityOrbit> {
 public:
  float radius = 70.0f;
  float height = 45.0f;
  float angle = 0.0f;
  static TypeInfo reflect() { return TypeBuilder<CityOrbit>("CityOrbit").field("angle", &CityOrbit::angle); }
  void update() override {
    angle += 0.15f * engine().time().delta();
    object().local_position = {std::cos(angle) * radius, height, std::sin(angle) * radius};
    object().look_at({0.0f, 0.0f, 0.0f});
  }
};

struct Lcg {
  unsigned s = 12345u;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
};

void text(Engine& e, GameObject& parent, const char* name, const std::string& str, RectLayout layout, float size, bool bold) {
  GameObject& o = e.create(name, &parent);
  Text& t = o.add<Text>();
  t.layout = layout;
  t.text = str;
  t.font_size = size;
  t.bold = bold;
}

void build_hud(Engine& e) {
  GameObject& canvas = e.create("HUD");
  canvas.add<Canvas>();
  GameObject& bar = e.create("Top Bar", &canvas);
  Image& bi = bar.add<Image>();
  bi.layout = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 70.0f}};
  bi.color = {0.05f, 0.08f, 0.16f, 0.7f};
  bi.style = ImageStyle::flat;
  text(e, bar, "Cash", "Cash 12,450", RectLayout::anchored({0.0f, 0.5f}, {150.0f, 0.0f}, {260.0f, 50.0f}), 30.0f, true);
  text(e, bar, "Level", "Level 7 — Fire at the docks", RectLayout::anchored({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 50.0f}), 28.0f, false);
  GameObject& timer = e.create("Timer", &canvas);
  Image& ti = timer.add<Image>();
  ti.layout = RectLayout::anchored({0.5f, 0.0f}, {0.0f, 120.0f}, {90.0f, 90.0f});
  ti.style = ImageStyle::circle;
  ti.color = {1.0f, 0.55f, 0.15f, 1.0f};
  ti.fill_method = FillMethod::radial;
  ti.set_fill_amount(0.7f);
  GameObject& map = e.create("Minimap", &canvas);
  Image& mi = map.add<Image>();
  mi.layout = RectLayout::anchored({1.0f, 0.0f}, {-20.0f, 90.0f}, {220.0f, 220.0f});
  mi.layout.pivot = {1.0f, 0.0f};
  mi.style = ImageStyle::circle;
  mi.texture = "minimap";
  const char* sprites[] = {"pedal_brake", "pedal_gas", "arrow_left", "arrow_right", "pause"};
  const glm::vec2 anchors[] = {{1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
  const glm::vec2 offsets[] = {{-260.0f, -30.0f}, {-70.0f, -30.0f}, {60.0f, -30.0f}, {230.0f, -30.0f}, {20.0f, 90.0f}};
  for (int i = 0; i < 5; ++i) {
    GameObject& b = e.create(sprites[i], &canvas);
    Button& btn = b.add<Button>();
    btn.layout = RectLayout::anchored(anchors[i], offsets[i], {140.0f, 140.0f});
    btn.layout.pivot = {anchors[i].x, anchors[i].y};
    btn.color = {0.1f, 0.12f, 0.2f, 0.55f};
    Image& icon = e.create("Icon", &b).add<Image>();
    icon.layout = RectLayout::fill();
    icon.layout.size = {-30.0f, -30.0f};
    icon.style = ImageStyle::sprite;
    icon.sprite = sprites[i];
  }
}

}  // namespace

void build_render_city(Engine& e, int objects) {
  Environment env;
  env.fog_start = 90.0f;
  env.fog_end = 260.0f;
  e.environment() = env;
  GameObject& sun = e.create("Sun");
  sun.set_euler({48.0f, -35.0f, 0.0f});
  sun.add<Light>();
  GameObject& cam = e.create("Main Camera");
  cam.add<Camera>().far_clip = 400.0f;
  cam.add<CityOrbit>();
  GameObject& map_cam = e.create("Map Camera");
  map_cam.local_position = {0.0f, 120.0f, 0.0f};
  map_cam.set_euler({90.0f, 0.0f, 0.0f});
  Camera& mc = map_cam.add<Camera>();
  mc.orthographic = true;
  mc.orthographic_size = 60.0f;
  mc.target_texture = "minimap";

  int made = 0;
  auto add = [&](GameObject* parent, glm::vec3 pos, MeshDesc mesh, Material mat) -> GameObject& {
    GameObject& o = e.create("Part", parent);
    o.local_position = pos;
    o.add<MeshRenderer>(mesh, mat);
    ++made;
    return o;
  };
  add(nullptr, {0.0f, 0.0f, 0.0f}, {MeshKind::plane, {600.0f, 0.0f, 600.0f}}, {{0.4f, 0.62f, 0.32f, 1.0f}, TextureKind::grass, {80.0f, 80.0f}});

  // Blocks of 24 m between roads of 8 m, on a 9 x 9 grid.
  const int blocks = 9;
  const float pitch = 32.0f, half = pitch * blocks * 0.5f;
  for (int i = 0; i <= blocks; ++i) {
    const float c = -half + pitch * static_cast<float>(i);
    for (int k = 0; k < blocks; ++k) {
      const float m = -half + pitch * (static_cast<float>(k) + 0.5f);
      add(nullptr, {c, 0.02f, m}, {MeshKind::road, {8.0f, 0.0f, pitch - 8.0f}}, {{0.42f, 0.42f, 0.45f, 1.0f}, TextureKind::road_lines, {1.0f, 1.0f}});
      GameObject& cross = add(nullptr, {m, 0.02f, c}, {MeshKind::road, {8.0f, 0.0f, pitch - 8.0f}}, {{0.42f, 0.42f, 0.45f, 1.0f}, TextureKind::road_lines, {1.0f, 1.0f}});
      cross.set_euler({0.0f, 90.0f, 0.0f});
    }
  }
  Lcg rng;
  const glm::vec4 walls[] = {{0.92f, 0.85f, 0.72f, 1}, {0.75f, 0.8f, 0.88f, 1}, {0.85f, 0.55f, 0.45f, 1}, {0.95f, 0.95f, 0.92f, 1}, {0.7f, 0.75f, 0.7f, 1}};
  const TextureKind wall_tex[] = {TextureKind::windows, TextureKind::windows, TextureKind::brick, TextureKind::concrete, TextureKind::windows};
  const glm::vec4 paints[] = {{0.85f, 0.15f, 0.12f, 1}, {0.15f, 0.4f, 0.85f, 1}, {0.95f, 0.95f, 0.95f, 1}, {1.0f, 0.75f, 0.1f, 1}, {0.2f, 0.2f, 0.22f, 1}};
  int kind = 0;
  while (made < objects) {
    const int bx = static_cast<int>(rng.next() * blocks), bz = static_cast<int>(rng.next() * blocks);
    const glm::vec3 block(-half + pitch * (static_cast<float>(bx) + 0.5f), 0.0f, -half + pitch * (static_cast<float>(bz) + 0.5f));
    const glm::vec3 spot = block + glm::vec3((rng.next() - 0.5f) * 20.0f, 0.0f, (rng.next() - 0.5f) * 20.0f);
    switch (kind++ % 6) {
      case 0: {  // building
        const float h = 6.0f + rng.next() * 24.0f, w = 5.0f + rng.next() * 6.0f;
        const int s = static_cast<int>(rng.next() * 4.99f);
        add(nullptr, {spot.x, h * 0.5f, spot.z}, {MeshKind::box, {w, h, w}}, {walls[s], wall_tex[s], {w / 8.0f, h / 8.0f}});
        break;
      }
      case 1: {  // tree
        add(nullptr, {spot.x, 1.2f, spot.z}, {MeshKind::cylinder, {0.35f, 2.4f, 0.35f}}, {{0.5f, 0.35f, 0.2f, 1.0f}});
        if (made < objects) add(nullptr, {spot.x, 3.4f, spot.z}, {MeshKind::sphere, {3.0f, 3.0f, 3.0f}}, {{0.25f, 0.6f, 0.25f, 1.0f}});
        break;
      }
      case 2: {  // parked car: a body and four wheels
        GameObject& car = add(nullptr, {spot.x, 0.85f, spot.z}, {MeshKind::car_body, {1.8f, 1.4f, 4.2f}, static_cast<int>(rng.next() * 3.0f)},
                              {paints[static_cast<int>(rng.next() * 4.99f)]});
        car.set_euler({0.0f, rng.next() * 360.0f, 0.0f});
        for (int w = 0; w < 4 && made < objects; ++w)
          add(&car, {(w % 2 ? 0.82f : -0.82f), -0.45f, (w < 2 ? 1.3f : -1.3f)}, {MeshKind::wheel, {0.3f, 0.68f, 0.68f}}, {{0.8f, 0.8f, 0.85f, 1.0f}});
        break;
      }
      case 3:  // lamp post
        add(nullptr, {spot.x, 2.5f, spot.z}, {MeshKind::cylinder, {0.18f, 5.0f, 0.18f}}, {{0.3f, 0.32f, 0.35f, 1.0f}});
        break;
      case 4:  // person
        add(nullptr, {spot.x, 0.9f, spot.z}, {MeshKind::person, {0.5f, 1.8f, 0.3f}, static_cast<int>(rng.next() * 4.0f)},
            {paints[static_cast<int>(rng.next() * 4.99f)]});
        break;
      default:  // pavement slab
        add(nullptr, {spot.x, 0.05f, spot.z}, {MeshKind::box, {4.0f, 0.1f, 4.0f}}, {{0.85f, 0.85f, 0.82f, 1.0f}, TextureKind::concrete, {1.0f, 1.0f}});
        break;
    }
  }
  build_hud(e);
}

namespace {

// Frame times of one scene at one quality level, in a real window.
struct Figures {
  std::string scene;
  int quality = 0;
  double fps = 0.0;
  double frame_ms = 0.0;  // mean wall time per frame, present included
  double p50_ms = 0.0, p95_ms = 0.0, p99_ms = 0.0;
  double cpu_ms = 0.0;  // thread CPU of render(): ours and the driver's
  double own_ms = 0.0;  // ours alone
  // CPU of the whole process, the rasterizer's threads included: the work a frame takes, which
  // a busy machine stretches far less than the wall time.
  double process_cpu_ms = 0.0;
  int frames = 0;
  int draw_calls = 0;
  long long triangles = 0;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

using Prepare = std::function<void(Engine&)>;

// Frames timed as they come, into the figures of one scene at one level.
struct Sampler {
  std::vector<double> times;
  double elapsed = 0.0;  // seconds
  double cpu = 0.0, own = 0.0, process = 0.0;
  int draw_calls = 0;
  long long triangles = 0;

  // Until `frames` are drawn or `seconds` have passed, whichever comes first.
  void run(Engine& engine, Frontend& frontend, int frames, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    double round = 0.0;
    const double process_start = process_cpu_ms();
    for (int n = 0; n < frames && round < seconds; ++n) {
      frontend.poll();
      engine.step_frame(1.0f / 60.0f);
      frontend.render();
      cpu += frontend.render_cpu_ms();
      if (const RenderStats* st = frontend.render_stats()) {
        own += st->own_ms;
        draw_calls = st->draw_calls;
        triangles = st->triangles;
      }
      const auto now = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      round = std::chrono::duration<double>(now - start).count();
    }
    elapsed += round;
    process += process_cpu_ms() - process_start;
  }

  void add(const Sampler& o) {
    times.insert(times.end(), o.times.begin(), o.times.end());
    elapsed += o.elapsed;
    cpu += o.cpu;
    own += o.own;
    process += o.process;
    draw_calls = o.draw_calls;
    triangles = o.triangles;
  }

  Figures figures(const std::string& scene, int quality) const {
    Figures f;
    f.scene = scene;
    f.quality = quality;
    f.frames = static_cast<int>(times.size());
    if (f.frames == 0 || elapsed <= 0.0) return f;
    f.fps = f.frames / elapsed;
    f.frame_ms = elapsed * 1000.0 / f.frames;
    f.p50_ms = percentile(times, 0.5);
    f.p95_ms = percentile(times, 0.95);
    f.p99_ms = percentile(times, 0.99);
    f.cpu_ms = cpu / f.frames;
    f.own_ms = own / f.frames;
    f.process_cpu_ms = process / f.frames;
    f.draw_calls = draw_calls;
    f.triangles = triangles;
    return f;
  }
};

// Loads the scene and runs it in: scene scripts may set the quality from the settings as they
// start, so it is pinned after that.
void load_and_settle(Engine& engine, Frontend& frontend, const std::string& scene, int quality, const Prepare& prepare) {
  engine.load_scene_now(scene);
  for (int i = 0; i < 40; ++i) {
    if (i == 20) {
      engine.quality().set_level(quality);
      if (prepare) prepare(engine);
    }
    frontend.poll();
    engine.step_frame(1.0f / 60.0f);
    frontend.render();
  }
}

Figures measure(Engine& engine, Frontend& frontend, const std::string& scene, int quality, double seconds,
                const Prepare& prepare = {}) {
  load_and_settle(engine, frontend, scene, quality, prepare);
  Sampler s;
  s.run(engine, frontend, 1 << 30, seconds);
  return s.figures(scene, quality);
}

// A scene's frames against its own floor (the same scene with every camera off: a clear, a
// present and its HUD alone), in alternating rounds of one run, world first in even rounds and
// floor first in odd ones: a machine that changes speed over the run weighs on both alike.
struct AgainstFloor {
  Figures world, floor;
  std::vector<double> round_ratios;  // each round's mean world frame over its mean floor frame
};

// A still view draws its sky again once a second of game time (the clouds drift), so a world
// round of 61 frames at 1/60 s holds one such frame, as a run does; floor rounds of as many let
// each world round start with it (and with what moved meanwhile drawn again).
AgainstFloor against_floor(Engine& engine, Frontend& frontend, const std::string& scene, int quality, const Prepare& prepare,
                           int rounds) {
  constexpr int world_frames = 61, floor_frames = 61;
  load_and_settle(engine, frontend, scene, quality, prepare);
  std::vector<Camera*> cameras;
  for (Camera* c : engine.components<Camera>())
    if (c->enabled()) cameras.push_back(c);
  auto cameras_on = [&](bool on) {
    for (Camera* c : cameras) c->set_enabled(on);
  };
  // Both states once, unmeasured: the floor's first frames lay out its HUD afresh, and a chase
  // camera comes to rest behind its car a second after the cutscene's skip.
  cameras_on(false);
  Sampler warm;
  warm.run(engine, frontend, 20, 1e9);
  cameras_on(true);
  warm.run(engine, frontend, 60, 1e9);

  Sampler world, floor;
  AgainstFloor r;
  for (int i = 0; i < rounds; ++i) {
    Sampler w, f;
    for (int half = 0; half < 2; ++half) {
      const bool world_now = (half == 0) == (i % 2 == 0);
      cameras_on(world_now);
      (world_now ? w : f).run(engine, frontend, world_now ? world_frames : floor_frames, 1e9);
    }
    const Figures wf = w.figures(scene, quality), ff = f.figures(scene, quality);
    r.round_ratios.push_back(ff.frame_ms > 0.0 ? wf.frame_ms / ff.frame_ms : 0.0);
    world.add(w);
    floor.add(f);
  }
  cameras_on(true);
  r.world = world.figures(scene, quality);
  r.floor = floor.figures(scene, quality);
  return r;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// One JSON line. Every scene's frame time stands beside the floor measured in the same run, so
// the ratio means the same on a busy machine as on an idle one.
void line(std::ostream& out, const std::string& name, double value, const char* unit, const Figures& f,
          const std::vector<std::string>& quality_names, double floor_ms, const std::string& extra = "") {
  const std::string q = f.quality >= 0 && f.quality < static_cast<int>(quality_names.size())
                            ? quality_names[static_cast<std::size_t>(f.quality)]
                            : std::to_string(f.quality);
  out << "{\"bench\": \"" << name << "\", \"value\": " << number(value) << ", \"unit\": \"" << unit << "\", \"scene\": \""
      << f.scene << "\", \"quality\": \"" << q << "\", \"frames\": " << f.frames << ", \"frame_ms\": " << number(f.frame_ms)
      << ", \"p50_ms\": " << number(f.p50_ms) << ", \"p95_ms\": " << number(f.p95_ms) << ", \"p99_ms\": " << number(f.p99_ms)
      << ", \"floor_ms\": " << number(floor_ms) << ", \"times_floor\": " << number(floor_ms > 0.0 ? f.frame_ms / floor_ms : 0.0)
      << ", \"process_cpu_ms\": " << number(f.process_cpu_ms) << ", \"draw_calls\": " << f.draw_calls << ", \"triangles\": " << f.triangles << extra << "}\n";
}

// The same scene at every other quality level, as extra fields: ", \"fps_low\": ..., ...".
std::string other_levels(const std::vector<Figures>& all, int shown, const std::vector<std::string>& names) {
  std::string s;
  for (const Figures& f : all) {
    if (f.quality == shown) continue;
    std::string n = names[static_cast<std::size_t>(f.quality)];
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    s += ", \"fps_" + n + "\": " + number(f.fps) + ", \"frame_ms_" + n + "\": " + number(f.frame_ms) + ", \"process_cpu_ms_" + n +
         "\": " + number(f.process_cpu_ms);
  }
  return s;
}

// The other levels' percentiles too: the spread of every level.
std::string percentiles_of(const std::vector<Figures>& all, int shown, const std::vector<std::string>& names) {
  std::string s;
  for (const Figures& f : all) {
    if (f.quality == shown) continue;
    std::string n = names[static_cast<std::size_t>(f.quality)];
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    s += ", \"p50_ms_" + n + "\": " + number(f.p50_ms) + ", \"p95_ms_" + n + "\": " + number(f.p95_ms) + ", \"p99_ms_" + n +
         "\": " + number(f.p99_ms);
  }
  return s;
}

// The floor: an empty scene, so a clear and a present, with the HUD over it.
void build_render_floor(Engine& e) { build_hud(e); }

void skip_parking_intro(Engine& engine) {
  for (Gamemanager* gm : engine.components<Gamemanager>()) gm->SkipCameraAnim();
}

// The city as it is driven: the cutscene skipped and the instructions closed, so the HUD and
// its minimap are up.
void skip_mission_cutscene(Engine& engine) {
  for (Cutscen* c : engine.components<Cutscen>()) c->skip();
  for (GameManager* gm : engine.components<GameManager>()) gm->Instruction_Next();
}

// The game's scenes and the benchmark's own, in a 1280x720 window.
struct BenchWindow {
  BenchEngine b;
  std::unique_ptr<Frontend> frontend;

  bool open() {
    Engine& engine = *b.engine;
    engine.log().set_quiet(true);
    install_platform(engine);
    register_scenes(engine);
    engine.scenes().add("RenderCity", [](Engine& e) { build_render_city(e, 2000); });
    engine.scenes().add("RenderFloor", build_render_floor);
    engine.scenes().add("RenderEmpty", [](Engine&) {});
    engine.set_headless(false);
    // The menu as a returning player sees it; parking level 1 with the first car.
    b.prefs->set_int(key::Privacy, 1);
    b.prefs->set_int(key::Mode, mode_parking);
    b.prefs->set_int(key::Parking, 1);
    b.prefs->set_int(key::Cars, 0);

    FrontendOptions options;
    options.width = 1280;
    options.height = 720;
    options.audio = false;  // the mixer runs on its own thread; keep it out of these figures
    std::string error;
    frontend = Frontend::create(engine, options, error);
    if (!frontend) std::cerr << "roadcall: the render benchmark needs a window (try xvfb-run): " << error << "\n";
    return frontend != nullptr;
  }
};

template <typename T>
void disable_all(Engine& e) {
  for (T* c : e.components<T>()) c->set_enabled(false);
}

}  // namespace

int run_render_bench(std::ostream& out) {
  BenchWindow w;
  if (!w.open()) return 1;
  BenchEngine& b = w.b;
  Engine& engine = *b.engine;
  auto& frontend = w.frontend;
  // The menu once it has content; the engine's test scene before that.
  engine.load_scene_now("MainMenu");
  const bool menu_has_content = !engine.components<Canvas>().empty() || !engine.components<Camera>().empty();
  const std::string menu = menu_has_content ? "MainMenu" : "TestScene";
  const std::vector<std::string> names = engine.quality().names();
  const int levels = engine.quality().count();
  const int high = levels - 1;
  const int medium = std::min(1, high);

  // The floor first and last: a machine that slows down in between shows in the two.
  const Figures floor_a = measure(engine, *frontend, "RenderFloor", high, 1.0);
  auto every_level = [&](const std::string& scene, double seconds, const Prepare& prepare = {}) {
    std::vector<Figures> all;
    for (int q = 0; q < levels; ++q) all.push_back(measure(engine, *frontend, scene, q, seconds, prepare));
    return all;
  };
  const std::vector<Figures> menus = every_level(menu, 1.5);
  const std::vector<Figures> parking = every_level("SampleScene 2", 1.5, skip_parking_intro);
  const std::vector<Figures> city = every_level("RenderCity", 2.0);
  // The mission city as its first level is played, the cutscene skipped.
  b.prefs->set_int(key::Mode, mode_missions);
  b.prefs->set_int(key::Level, 1);
  // Medium against the mission's own floor: its HUD, minimap frame and controls with every
  // camera off, so a clear, a present and that HUD alone, in rounds that alternate with it.
  const AgainstFloor medium_rounds = against_floor(engine, *frontend, "SampleScene 1", medium, skip_mission_cutscene, 6);
  std::vector<Figures> mission;
  for (int q = 0; q < levels; ++q)
    mission.push_back(q == medium ? medium_rounds.world : measure(engine, *frontend, "SampleScene 1", q, 2.0, skip_mission_cutscene));
  // The level's first page, its story over the city: large translucent panels cost a software
  // rasterizer as much as the world does.
  const Figures instructions = measure(engine, *frontend, "SampleScene 1", 0, 2.0,
                                       [](Engine& e) { for (Cutscen* c : e.components<Cutscen>()) c->skip(); });
  // The same level with the minimap's camera off: what the map costs of the frame.
  const Figures no_map = measure(engine, *frontend, "SampleScene 1", high, 2.0, [](Engine& e) {
    skip_mission_cutscene(e);
    if (GameObject* cam = e.find("MiniMapCamera")) cam->set_active(false);
  });
  const Figures floor_b = measure(engine, *frontend, "RenderFloor", high, 1.0);
  const double floor_ms = (floor_a.frame_ms + floor_b.frame_ms) * 0.5;
  // A clear and a present alone, so what the floor's HUD costs shows beside it.
  const Figures bare = measure(engine, *frontend, "RenderEmpty", high, 1.0);

  Figures floor = floor_a;
  floor.frame_ms = floor_ms;
  line(out, "render.floor_fps", 1000.0 / floor_ms, "fps", floor, names, floor_ms,
       ", \"floor_first_ms\": " + number(floor_a.frame_ms) + ", \"floor_last_ms\": " + number(floor_b.frame_ms) +
           ", \"bare_floor_ms\": " + number(bare.frame_ms));
  // The menu at the default level (High); parking at Medium; the city at High, as before.
  const Figures& m = menus[static_cast<std::size_t>(high)];
  line(out, "render.menu_fps", m.fps, "fps", m, names, floor_ms, other_levels(menus, high, names));
  const Figures& p = parking[static_cast<std::size_t>(medium)];
  line(out, "render.parking_fps", p.fps, "fps", p, names, floor_ms, other_levels(parking, medium, names) + percentiles_of(parking, medium, names));
  const Figures& c = city[static_cast<std::size_t>(high)];
  line(out, "render.city_fps", c.fps, "fps", c, names, floor_ms, other_levels(city, high, names) + percentiles_of(city, high, names));
  // The renderer's own work on the CPU (collecting, culling, sorting, instance and UI data);
  // the thread's whole CPU time in render() adds the GL driver's part, which on software GL is
  // the vertex stage of the GPU.
  line(out, "render.cpu_ms", c.own_ms, "ms", c, names, floor_ms,
       ", \"thread_cpu_ms\": " + number(c.cpu_ms) + ", \"menu_ms\": " + number(m.own_ms));
  // The mission city: the player's default level (High) on the line, the others beside it.
  const Figures& mi = mission[static_cast<std::size_t>(high)];
  const double hud_floor_ms = medium_rounds.floor.frame_ms;
  const double hud_floor_p50 = medium_rounds.floor.p50_ms;
  const Figures& mm = medium_rounds.world;
  const auto ratio = [](double x, double y) { return y > 0.0 ? x / y : 0.0; };
  std::string rounds = ", \"round_ratios\": [";
  for (std::size_t i = 0; i < medium_rounds.round_ratios.size(); ++i) {
    if (i > 0) rounds += ", ";
    rounds += number(medium_rounds.round_ratios[i]);
  }
  rounds += "]";
  line(out, "render.mission_fps", mi.fps, "fps", mi, names, floor_ms,
       other_levels(mission, high, names) + percentiles_of(mission, high, names) + ", \"hud_floor_ms\": " + number(hud_floor_ms) +
           ", \"hud_floor_p50_ms\": " + number(hud_floor_p50) + ", \"times_hud_floor_medium\": " + number(ratio(mm.frame_ms, hud_floor_ms)) +
           ", \"p50_times_hud_floor_medium\": " + number(ratio(mm.p50_ms, hud_floor_p50)) +
           ", \"p50_times_floor_medium\": " + number(ratio(mm.p50_ms, floor_ms)) + rounds);
  line(out, "render.mission_instructions_fps", instructions.fps, "fps", instructions, names, floor_ms);
  const double map_share = mi.frame_ms > 0.0 ? (mi.frame_ms - no_map.frame_ms) / mi.frame_ms * 100.0 : 0.0;
  line(out, "render.minimap_share", map_share, "%", mi, names, floor_ms,
       ", \"target\": 15, \"without_map_ms\": " + number(no_map.frame_ms));
  return 0;
}

// The UI's cost: the menu at every level beside its 3D alone and its panels alone, and the
// mission city at Low with and without its HUD, all beside a bare clear-and-present.
int run_ui_bench(std::ostream& out) {
  BenchWindow w;
  if (!w.open()) return 1;
  Engine& engine = *w.b.engine;
  Frontend& frontend = *w.frontend;
  engine.load_scene_now("MainMenu");
  const std::vector<std::string> names = engine.quality().names();
  const int levels = engine.quality().count();
  const double seconds = 1.5;

  const Figures bare_a = measure(engine, frontend, "RenderEmpty", 0, 1.0);
  std::vector<Figures> menus, scene_only, ui_only;
  for (int q = 0; q < levels; ++q) {
    menus.push_back(measure(engine, frontend, "MainMenu", q, seconds));
    scene_only.push_back(measure(engine, frontend, "MainMenu", q, seconds, disable_all<Canvas>));
  }
  const Figures panels = measure(engine, frontend, "MainMenu", 0, seconds, disable_all<Camera>);
  w.b.prefs->set_int(key::Mode, mode_missions);
  w.b.prefs->set_int(key::Level, 1);
  const Figures mission = measure(engine, frontend, "SampleScene 1", 0, 2.0, skip_mission_cutscene);
  const Figures no_hud = measure(engine, frontend, "SampleScene 1", 0, 2.0, [](Engine& e) {
    skip_mission_cutscene(e);
    disable_all<Canvas>(e);
  });
  const Figures bare_b = measure(engine, frontend, "RenderEmpty", 0, 1.0);
  const double floor_ms = (bare_a.p50_ms + bare_b.p50_ms) * 0.5;

  Figures floor = bare_a;
  floor.p50_ms = floor_ms;
  line(out, "ui.floor_ms", floor_ms, "ms", floor, names, floor_ms,
       ", \"floor_first_ms\": " + number(bare_a.p50_ms) + ", \"floor_last_ms\": " + number(bare_b.p50_ms));
  for (int q = 0; q < levels; ++q) {
    const Figures& m = menus[static_cast<std::size_t>(q)];
    const Figures& s3d = scene_only[static_cast<std::size_t>(q)];
    line(out, "ui.menu_p50_ms", m.p50_ms, "ms", m, names, floor_ms,
         ", \"p50_times_floor\": " + number(floor_ms > 0.0 ? m.p50_ms / floor_ms : 0.0) + ", \"scene_only_p50_ms\": " +
             number(s3d.p50_ms) + ", \"scene_only_cpu_ms\": " + number(s3d.process_cpu_ms));
  }
  line(out, "ui.menu_panels_p50_ms", panels.p50_ms, "ms", panels, names, floor_ms);
  const double share = mission.p50_ms > 0.0 ? (mission.p50_ms - no_hud.p50_ms) / mission.p50_ms * 100.0 : 0.0;
  const double cpu_share =
      mission.process_cpu_ms > 0.0 ? (mission.process_cpu_ms - no_hud.process_cpu_ms) / mission.process_cpu_ms * 100.0 : 0.0;
  line(out, "ui.mission_hud_share", share, "%", mission, names, floor_ms,
       ", \"without_hud_p50_ms\": " + number(no_hud.p50_ms) + ", \"without_hud_cpu_ms\": " + number(no_hud.process_cpu_ms) +
           ", \"cpu_share\": " + number(cpu_share));
  return 0;
}

}  // namespace rc
