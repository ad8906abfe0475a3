// Renders real scenes off screen (SDL's offscreen driver, EGL) and checks the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <SDL2/SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "frontend/frontend.hpp"
#include "frontend/scene_renderer.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace rc {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  glm::vec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f};
  }
};

Picture read_png(const std::string& path) {
  Picture img;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 3);
  if (!data) return {};
  img.rgb.assign(data, data + static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3);
  stbi_image_free(data);
  return img;
}


// How far a pixel is from a colour, per channel at most.
float off(glm::vec3 a, glm::vec3 b) { return glm::max(glm::max(std::abs(a.r - b.r), std::abs(a.g - b.g)), std::abs(a.b - b.b)); }

bool reddish(glm::vec3 c) { return c.r > 0.45f && c.r > c.g * 2.0f && c.r > c.b * 2.0f; }
bool yellowish(glm::vec3 c) { return c.r > 0.45f && c.g > 0.35f && c.b < c.g * 0.6f; }
bool sky_blue(glm::vec3 c) { return c.b > 0.6f && c.b > c.r + 0.08f; }

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    register_scenes(engine);
    shots_dir = std::filesystem::temp_directory_path() / ("rc-f12-" + std::to_string(::getpid()));
    std::filesystem::remove_all(shots_dir);
    std::filesystem::create_directories(shots_dir);
    options.screenshot_dir = shots_dir.string();
    std::string error;
    frontend = Frontend::create(engine, options, error);
    if (!frontend) GTEST_SKIP() << "no GL 3.3 context here (" << error << "); rendering is not tested";
    dir = std::filesystem::temp_directory_path() / ("rc-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    frontend.reset();
    std::filesystem::remove_all(shots_dir);
    if (!dir.empty() && !std::getenv("RC_KEEP_SHOTS")) std::filesystem::remove_all(dir);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frontend->poll();
      engine.step_frame(1.0f / 60.0f);
      frontend->render();
    }
  }

  Picture shot(const std::string& name) {
    const std::string path = (dir / name).string();
    std::string error;
    EXPECT_TRUE(frontend->screenshot(path, error)) << error;
    Picture img = read_png(path);
    EXPECT_EQ(img.width, frontend->width());
    EXPECT_EQ(img.height, frontend->height());
    return img;
  }

  // Pixels (of channels more than 3 levels apart) where the kept still view differs from one
  // drawn whole again after the camera steps aside and back.
  int kept_against_fresh(GameObject& cam, glm::vec3 step, const std::string& name) {
    const Picture kept = shot(name + "_kept.png");
    const glm::vec3 home = cam.local_position;
    cam.local_position = home + step;
    frames(1);
    cam.local_position = home;
    frames(2);
    const Picture fresh = shot(name + "_fresh.png");
    EXPECT_EQ(kept.rgb.size(), fresh.rgb.size());
    if (kept.rgb.size() != fresh.rgb.size()) return -1;
    int differing = 0;
    for (std::size_t i = 0; i < kept.rgb.size(); ++i) differing += std::abs(int{kept.rgb[i]} - int{fresh.rgb[i]}) > 3;
    return differing;
  }

  // At every quality level: the scene loaded, its movers placed at step 0, then moved through
  // steps 1 to 10 a frame each and left at rest; the kept still view must match a whole redraw.
  void sweep_against_fresh(const std::string& scene, GameObject*& cam, const std::function<void(int)>& place,
                           const std::string& name) {
    for (int level = 0; level < engine.quality().count(); ++level) {
      engine.load_scene_now(scene);
      engine.quality().set_level(level);
      place(0);
      frames(3);
      for (int i = 1; i <= 10; ++i) {
        place(i);
        frames(1);
      }
      frames(2);  // at rest, the shadow map caught up
      EXPECT_EQ(kept_against_fresh(*cam, glm::vec3(10.0f, 0.0f, 0.0f), name + std::to_string(level)), 0) << "level " << level;
    }
  }

  // Where a world point lands in the screenshot, seen through the named camera.
  glm::ivec2 project(const std::string& camera, glm::vec3 world, int w, int h) {
    GameObject* cam_obj = engine.find(camera);
    EXPECT_NE(cam_obj, nullptr);
    if (!cam_obj) return {-1, -1};
    const Camera& cam = cam_obj->need<Camera>();
    glm::mat4 m = glm::mat4_cast(cam_obj->rotation());
    m[3] = glm::vec4(cam_obj->position(), 1.0f);
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(cam.field_of_view), static_cast<float>(w) / static_cast<float>(h),
                                               cam.near_clip, cam.far_clip) * glm::inverse(m);
    const glm::vec4 c = vp * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(w)), static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(h))};
  }

  glm::vec3 at_canvas(const Picture& img, glm::vec2 canvas_point) {
    const float s = static_cast<float>(img.height) / canvas_height;
    return img.at(static_cast<int>(canvas_point.x * s), static_cast<int>(canvas_point.y * s));
  }

  Component* probe() {
    for (Component* c : engine.components<Component>())
      if (c->type_info() && c->type_info()->name == "TestProbe") return c;
    return nullptr;
  }
  int probe_clicks() {
    Component* c = probe();
    return c ? std::get<int>(c->type_info()->field("clicks")->get(*c).v) : -1;
  }

  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  FrontendOptions options;
  std::unique_ptr<Frontend> frontend;
  std::filesystem::path dir;
  std::filesystem::path shots_dir;
};

TEST_F(RenderTest, TestSceneShowsSkyBoxesAndPanel) {
  engine.load_scene_now("TestScene");
  frames(3);
  const Picture img = shot("test_scene.png");
  ASSERT_EQ(img.width, 1280);

  // The sky across the top, between the panel and the right edge.
  for (int x : {700, 1000, 1270}) EXPECT_TRUE(sky_blue(img.at(x, 8))) << "sky at x=" << x;

  // The red and the yellow box where the camera sees them.
  const glm::ivec2 red = project("Main Camera", engine.find("Box 1")->position(), img.width, img.height);
  const glm::ivec2 yellow = project("Main Camera", engine.find("Box 3")->position(), img.width, img.height);
  ASSERT_TRUE(red.x > 0 && red.x < img.width && red.y > 0 && red.y < img.height);
  EXPECT_TRUE(reddish(img.at(red.x, red.y)));
  EXPECT_TRUE(yellowish(img.at(yellow.x, yellow.y)));

  // The panel (dark, translucent) at the top left, its blue button, the label in white.
  const glm::vec3 panel = at_canvas(img, {40.0f, 60.0f});
  EXPECT_LT(panel.r + panel.g + panel.b, 0.9f);
  EXPECT_GT(panel.b, panel.r);
  const glm::vec3 button = at_canvas(img, {120.0f, 150.0f});
  EXPECT_LT(off(button, {0.16f, 0.5f, 0.95f}), 0.2f) << button.r << " " << button.g << " " << button.b;
  int white = 0;
  for (int x = 150; x < 250; ++x)
    for (int y = 120; y < 145; ++y) white += img.at(x, y).r > 0.9f && img.at(x, y).b > 0.9f;
  EXPECT_GT(white, 60) << "the button's label";
}

TEST_F(RenderTest, ClickOnTheButtonPressesIt) {
  engine.load_scene_now("TestScene");
  frames(2);
  ASSERT_EQ(probe_clicks(), 0);
  // The button's centre, in window coordinates (the window is 1280 x 720, the canvas too).
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 200;
  e.button.y = 132;
  SDL_PushEvent(&e);
  frames(1);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  frames(1);
  EXPECT_EQ(probe_clicks(), 1);
}

TEST_F(RenderTest, KeyboardDrivesActionsAndFocusLossPauses) {
  engine.load_scene_now("TestScene");
  auto key = [](Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  frontend->poll();
  EXPECT_TRUE(engine.input().held(Action::accelerate));
  // Both keys mean accelerate: letting go of one keeps it held.
  key(SDL_KEYUP, SDL_SCANCODE_W);
  frontend->poll();
  EXPECT_TRUE(engine.input().held(Action::accelerate));
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  frontend->poll();
  EXPECT_FALSE(engine.input().held(Action::accelerate));
  EXPECT_TRUE(engine.input().held(Action::handbrake));

  // A script's key command is not undone by a frame with no keyboard events.
  engine.input().set(Action::horn, true);
  frontend->poll();
  EXPECT_TRUE(engine.input().held(Action::horn));

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  frontend->poll();
  EXPECT_FALSE(engine.focused());
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  frontend->poll();
  EXPECT_TRUE(engine.focused());
}

TEST_F(RenderTest, F12WritesATimestampedScreenshotAndF1ShowsTheOverlay) {
  engine.load_scene_now("TestScene");
  frames(2);
  const Picture plain = shot("plain.png");
  auto key = [](SDL_Scancode code) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = code;
      SDL_PushEvent(&e);
    }
  };
  key(SDL_SCANCODE_F1);
  frames(2);
  const Picture overlay = shot("overlay.png");
  // The overlay's panel and figures change the top left corner.
  int changed = 0;
  for (int y = 10; y < 90; ++y)
    for (int x = 10; x < 300; ++x) changed += off(plain.at(x, y), overlay.at(x, y)) > 0.1f;
  EXPECT_GT(changed, 290 * 80 / 4);

  key(SDL_SCANCODE_F12);
  frames(1);
  int pngs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shots_dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("roadcall-", 0) == 0 && entry.path().extension() == ".png") {
      ++pngs;
      EXPECT_EQ(read_png(entry.path().string()).width, 1280);
    }
  }
  EXPECT_EQ(pngs, 1);
  EXPECT_TRUE(log.contains("screenshot saved: "));
}

TEST_F(RenderTest, TinyAndDegenerateWindowSizesKeepWorking) {
  engine.load_scene_now("TestScene");
  for (glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(3, 2), glm::ivec2(900, 1), glm::ivec2(1, 500), glm::ivec2(0, 0), glm::ivec2(640, 360)}) {
    frontend->resize(size.x, size.y);
    frames(2);
    EXPECT_TRUE(std::isfinite(engine.canvas_width)) << size.x << "x" << size.y;
    EXPECT_GT(engine.canvas_width, 0.0f);
    std::string error;
    frontend->screenshot((dir / "tiny.png").string(), error);
  }
  EXPECT_EQ(frontend->width(), 640);
  EXPECT_NEAR(engine.canvas_width, 1280.0f, 1.0f);
}

TEST_F(RenderTest, EveryQualityLevelDrawsTheScene) {
  engine.load_scene_now("TestScene");
  for (int level = 0; level < engine.quality().count(); ++level) {
    engine.quality().set_level(level);
    frames(2);
    const Picture img = shot("quality" + std::to_string(level) + ".png");
    const glm::ivec2 red = project("Main Camera", engine.find("Box 1")->position(), img.width, img.height);
    EXPECT_TRUE(reddish(img.at(red.x, red.y))) << "level " << level;
    EXPECT_TRUE(sky_blue(img.at(1000, 8))) << "level " << level;
  }
}

// A glowing white slab turned 20 degrees on black, seen straight on: unsmoothed, every pixel is
// either slab or background; smoothed, pixels along the slanted edge lie in between. High
// smooths every view; Medium too, but in a large scene only a view that stands still. A black
// backdrop just behind the slab leaves no jump in distance, so the contrast stays as it is, as it
// stays inside textures; five metres behind, the outline is one again.
TEST_F(RenderTest, SmoothsSlantedEdgesAtTheLevelsAndViewsThatAskForIt) {
  float backdrop = 0.0f;  // how far behind the slab, 0 for none
  bool large = false;
  GameObject* cam = nullptr;
  engine.scenes().add("Edge", [&](Engine& e) {
    e.environment().large = large;
    cam = &e.create("Main Camera");
    cam->local_position = {0.0f, 0.0f, -10.0f};
    Camera& c = cam->add<Camera>();
    c.orthographic = true;
    c.orthographic_size = 5.0f;
    c.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    GameObject& slab = e.create("Slab");
    slab.set_euler({0.0f, 0.0f, 20.0f});
    Material white{{1.0f, 1.0f, 1.0f, 1.0f}};
    white.emission = 1.0f;
    slab.add<MeshRenderer>(MeshDesc{MeshKind::box, {4.0f, 20.0f, 1.0f}}, white);
    if (backdrop > 0.0f) {
      GameObject& back = e.create("Backdrop");
      back.local_position = {0.0f, 0.0f, backdrop};
      Material black{{0.0f, 0.0f, 0.0f, 1.0f}};
      back.add<MeshRenderer>(MeshDesc{MeshKind::box, {40.0f, 40.0f, 0.1f}}, black);
    }
  });
  struct Case {
    int level;
    float backdrop;
    bool moving;  // the camera pans a little every frame
    bool smooth;
    bool large = false;
  };
  const Case cases[] = {{1, 0.0f, true, true},        {1, 0.0f, false, true},       {1, 0.0f, true, false, true},
                        {1, 0.0f, false, true, true}, {2, 0.0f, true, true, true},  {2, 0.0f, false, true},
                        {2, 0.6f, false, false},      {2, 5.0f, true, true}};
  for (const Case& k : cases) {
    backdrop = k.backdrop;
    large = k.large;
    engine.load_scene_now("Edge");
    engine.quality().set_level(k.level);
    for (int i = 0; i < 3; ++i) {
      if (k.moving) cam->local_position.x += 0.02f;
      frames(1);
    }
    const std::string back = k.backdrop > 0.0f ? " with a backdrop " + std::to_string(k.backdrop) + " m behind" : "";
    const std::string what = "level " + std::to_string(k.level) + back + (k.moving ? " moving" : " still") + (k.large ? " in a large scene" : "");
    const Picture img = shot("edge" + std::to_string(k.level) + "b" + std::to_string(static_cast<int>(k.backdrop * 10.0f)) + (k.moving ? "m" : "") +
                             (k.large ? "l" : "") + ".png");
    int rows_with_middle = 0;
    for (int y = img.height / 4; y < img.height * 3 / 4; ++y) {
      bool middle = false;
      for (int x = 0; x < img.width / 2; ++x) {
        const float l = img.at(x, y).g;
        middle = middle || (l > 0.15f && l < 0.85f);
      }
      rows_with_middle += middle;
    }
    const int rows = img.height / 2;
    if (k.smooth)
      EXPECT_GT(rows_with_middle, rows * 3 / 4) << what;
    else
      EXPECT_LT(rows_with_middle, rows / 10) << what;
  }
}

// A top-down camera into a named texture, shown by a round UI image: the minimap path.
// The still views' scenes: a sun from the side and a camera looking down at the origin.
GameObject& sun_and_still_camera(Engine& e) {
  GameObject& sun = e.create("Sun");
  sun.set_euler({50.0f, 30.0f, 0.0f});
  sun.add<Light>();
  GameObject& cam = e.create("Main Camera");
  cam.local_position = {0.0f, 7.0f, -12.0f};
  cam.look_at({0.0f, 0.0f, 0.0f});
  cam.add<Camera>();
  return cam;
}

void build_minimap_scene(Engine& e) {
  GameObject& sun = e.create("Sun");
  sun.set_euler({60.0f, 0.0f, 0.0f});
  sun.add<Light>();
  GameObject& main = e.create("Main Camera");
  main.local_position = {0.0f, 10.0f, -30.0f};
  main.look_at({0.0f, 0.0f, 0.0f});
  main.add<Camera>();
  GameObject& map = e.create("Map Camera");
  map.local_position = {0.0f, 50.0f, 0.0f};
  map.set_euler({90.0f, 0.0f, 0.0f});
  Camera& mc = map.add<Camera>();
  mc.orthographic = true;
  mc.orthographic_size = 10.0f;
  mc.target_texture = "minimap";
  // Far from the main view's centre, red; under the map camera only.
  e.create("Red Pad").add<MeshRenderer>(MeshDesc{MeshKind::plane, {40.0f, 0.0f, 40.0f}}, Material{{0.9f, 0.1f, 0.1f, 1.0f}});
  GameObject& canvas = e.create("Canvas");
  canvas.add<Canvas>();
  GameObject& mini = e.create("Minimap", &canvas);
  Image& img = mini.add<Image>();
  img.layout = RectLayout::anchored({1.0f, 0.0f}, {-20.0f, 20.0f}, {200.0f, 200.0f});
  img.layout.pivot = {1.0f, 0.0f};
  img.style = ImageStyle::circle;
  img.texture = "minimap";
}

TEST_F(RenderTest, MinimapCameraRendersIntoItsImage) {
  engine.scenes().add("Minimap", build_minimap_scene);
  engine.load_scene_now("Minimap");
  frames(2);
  const Picture img = shot("minimap.png");
  const float w = engine.canvas_width;
  EXPECT_TRUE(reddish(at_canvas(img, {w - 120.0f, 120.0f}))) << "the image shows the map camera's red pad";
  // Its corners stay clear: the image is round.
  EXPECT_FALSE(reddish(at_canvas(img, {w - 215.0f, 25.0f})));
}

// Two thousand boxes of many sizes and colours are one instanced draw.
void build_crowd_scene(Engine& e) {
  GameObject& cam = e.create("Main Camera");
  cam.local_position = {0.0f, 60.0f, -80.0f};
  cam.look_at({0.0f, 0.0f, 0.0f});
  cam.add<Camera>();
  for (int i = 0; i < 2000; ++i) {
    GameObject& o = e.create("Box");
    o.local_position = {static_cast<float>(i % 50) * 2.0f - 50.0f, 0.5f, static_cast<float>(i / 50) * 2.0f - 40.0f};
    const float h = 0.5f + static_cast<float>(i % 7) * 0.3f;
    o.add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, h, 1.0f}},
                        Material{{static_cast<float>(i % 3) * 0.4f, 0.5f, 0.8f, 1.0f}, static_cast<TextureKind>(i % 5)});
  }
}

TEST_F(RenderTest, ThousandsOfBoxesShareOneDraw) {
  engine.scenes().add("Crowd", build_crowd_scene);
  engine.load_scene_now("Crowd");
  engine.quality().set_level(0);  // no shadow pass: count the view's draws alone
  frames(2);
  const RenderStats* st = frontend->render_stats();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->instances, 2000);
  EXPECT_LE(st->draw_calls, 3);  // sky and boxes
}

// Ground layers a few centimetres apart, as the levels lay them: a red pad lifted 2 cm over a
// grey slab, and grass 3 cm under the slab reaching beyond it. The ground goes after what stands
// on it, layer by layer from the top; seen at a grazing angle far off, a lower layer must never
// show through the one above it.
void build_ground_layers(Engine& e) {
  GameObject& cam = e.create("Main Camera");
  cam.local_position = {0.0f, 2.0f, -100.0f};
  cam.look_at({0.0f, 0.0f, 60.0f});
  cam.add<Camera>();
  GameObject& slab = e.create("Slab");
  slab.local_position = {0.0f, -0.25f, 0.0f};
  slab.add<MeshRenderer>(MeshDesc{MeshKind::box, {120.0f, 0.5f, 400.0f}}, Material{{0.45f, 0.45f, 0.45f, 1.0f}});
  GameObject& grass = e.create("Grass");
  grass.local_position = {0.0f, -0.03f, 0.0f};
  grass.add<MeshRenderer>(MeshDesc{MeshKind::plane, {1200.0f, 0.0f, 1200.0f}}, Material{{0.1f, 0.8f, 0.1f, 1.0f}});
  GameObject& pad = e.create("Pad");
  pad.local_position = {0.0f, 0.02f, 60.0f};
  pad.add<MeshRenderer>(MeshDesc{MeshKind::plane, {30.0f, 0.0f, 60.0f}}, Material{{0.9f, 0.1f, 0.1f, 1.0f}});
}

TEST_F(RenderTest, GroundLayersShowTheUpperOneFarOff) {
  engine.scenes().add("GroundLayers", build_ground_layers);
  engine.load_scene_now("GroundLayers");
  auto greenish = [](glm::vec3 c) { return c.g > 0.3f && c.g > c.r * 1.6f && c.g > c.b * 1.6f; };
  for (int level = 0; level < engine.quality().count(); ++level) {
    SCOPED_TRACE("quality " + std::to_string(level));
    engine.quality().set_level(level);
    frames(2);
    const Picture img = shot("ground-" + std::to_string(level) + ".png");
    const glm::ivec2 pad = project("Main Camera", {0.0f, 0.0f, 60.0f}, img.width, img.height);
    int red = 0;
    for (int dx = -8; dx <= 8; ++dx) red += reddish(img.at(pad.x + dx, pad.y)) ? 1 : 0;
    EXPECT_EQ(red, 17) << "the pad over the slab, 160 m off";
    int green = 0;
    for (float z : {-40.0f, 0.0f, 40.0f}) {
      const glm::ivec2 p = project("Main Camera", {0.0f, 0.0f, z}, img.width, img.height);
      for (int dx = -200; dx <= 200; dx += 10) green += greenish(img.at(p.x + dx, p.y)) ? 1 : 0;
    }
    EXPECT_EQ(green, 0) << "the slab over the grass, 60 to 140 m off";
    EXPECT_TRUE(greenish(img.at(5, pad.y))) << "the grass beyond the slab's side";
  }
}

// Two see-through sheets of one mesh, one over the other, seen from above under the sky: drawn
// at all, and blended back to front as any see-through things, though they lie flat like ground.
void build_sheets(Engine& e) {
  GameObject& cam = e.create("Main Camera");
  cam.local_position = {0.0f, 12.0f, 0.0f};
  cam.set_euler({90.0f, 0.0f, 0.0f});
  cam.add<Camera>();
  e.create("Floor").add<MeshRenderer>(MeshDesc{MeshKind::plane, {80.0f, 0.0f, 80.0f}}, Material{{0.4f, 0.4f, 0.4f, 1.0f}});
  GameObject& red = e.create("Red");
  red.local_position = {0.0f, 1.0f, 0.0f};
  red.add<MeshRenderer>(MeshDesc{MeshKind::plane, {6.0f, 0.0f, 6.0f}}, Material{{1.0f, 0.0f, 0.0f, 0.5f}});
  GameObject& blue = e.create("Blue");
  blue.local_position = {0.0f, 2.0f, 0.0f};
  blue.add<MeshRenderer>(MeshDesc{MeshKind::plane, {6.0f, 0.0f, 6.0f}}, Material{{0.0f, 0.0f, 1.0f, 0.5f}});
}

TEST_F(RenderTest, SeeThroughSheetsBlendFarFirst) {
  engine.scenes().add("Sheets", build_sheets);
  engine.load_scene_now("Sheets");
  engine.quality().set_level(1);
  frames(2);
  const Picture img = shot("sheets.png");
  const glm::vec3 c = img.at(img.width / 2, img.height / 2);
  EXPECT_GT(c.b, c.r + 0.1f) << "the upper, nearer blue sheet over the red one";
  EXPECT_GT(c.r, c.g + 0.1f) << "the red one under it";
}

// A box on a plane under a slanting sun, seen from the side by a camera that stands still:
// the shadow map is kept while nothing moves, and drawn again when the box does.
void build_box_in_sun(Engine& e) {
  GameObject& sun = e.create("Sun");
  sun.set_euler({50.0f, 0.0f, 0.0f});
  sun.add<Light>();
  GameObject& cam = e.create("Main Camera");
  cam.local_position = {12.0f, 9.0f, 1.0f};
  cam.look_at({0.0f, 0.0f, 1.0f});
  cam.add<Camera>();
  e.create("Ground").add<MeshRenderer>(MeshDesc{MeshKind::plane, {60.0f, 0.0f, 60.0f}}, Material{{0.8f, 0.8f, 0.8f, 1.0f}});
  GameObject& box = e.create("Box");
  box.local_position = {0.0f, 1.0f, 0.0f};
  box.add<MeshRenderer>(MeshDesc{MeshKind::box, {2.0f, 2.0f, 2.0f}}, Material{{0.2f, 0.3f, 0.9f, 1.0f}});
}

TEST_F(RenderTest, AKeptShadowMapFollowsACasterThatMoves) {
  engine.scenes().add("BoxInSun", build_box_in_sun);
  engine.load_scene_now("BoxInSun");
  engine.quality().set_level(1);
  auto brightness = [](glm::vec3 c) { return c.r + c.g + c.b; };
  auto ground_at = [&](const Picture& img, glm::vec3 p) {
    const glm::ivec2 at = project("Main Camera", p, img.width, img.height);
    return brightness(img.at(at.x, at.y));
  };
  // The shadow falls along +z, away from the sun; the ground at -z stays lit.
  const glm::vec3 shade{0.0f, 0.0f, 2.2f}, lit{0.0f, 0.0f, -3.5f}, moved_shade{-6.0f, 0.0f, 2.2f};
  frames(6);
  const Picture before = shot("sun-before.png");
  EXPECT_LT(ground_at(before, shade), ground_at(before, lit) * 0.8f) << "the box's shadow";
  const RenderStats* st = frontend->render_stats();
  ASSERT_NE(st, nullptr);
  const int still_calls = st->draw_calls;
  frames(1);
  EXPECT_EQ(frontend->render_stats()->draw_calls, still_calls) << "nothing moved: no frame draws the map";

  engine.find("Box")->local_position = {-6.0f, 1.0f, 0.0f};
  frames(3);
  const Picture after = shot("sun-after.png");
  EXPECT_GT(ground_at(after, shade), ground_at(after, lit) * 0.9f) << "no shadow left where the box stood";
  EXPECT_LT(ground_at(after, moved_shade), ground_at(after, lit) * 0.8f) << "the shadow where it stands";
}

// A low camera over a plane far wider than the haze reaches, and a block far off in the haze
// (a colour nothing else has): at every level the ground just ahead stays clear, however far
// the plane's own corners lie, and the block takes the haze colour.
TEST_F(RenderTest, HazeGrowsWithDistanceAlongEveryFaceAtEveryLevel) {
  const glm::vec3 haze{0.9f, 0.2f, 0.8f};
  engine.scenes().add("Haze", [&](Engine& e) {
    e.environment().fog_color = haze;
    e.environment().fog_start = 40.0f;
    e.environment().fog_end = 120.0f;
    GameObject& sun = e.create("Sun");
    sun.set_euler({50.0f, 0.0f, 0.0f});
    sun.add<Light>();
    GameObject& cam = e.create("Main Camera");
    cam.local_position = {0.0f, 2.0f, 0.0f};
    cam.look_at({0.0f, 1.0f, 20.0f});
    cam.add<Camera>();
    e.create("Ground").add<MeshRenderer>(MeshDesc{MeshKind::plane, {3000.0f, 0.0f, 3000.0f}}, Material{{0.8f, 0.8f, 0.8f, 1.0f}});
    GameObject& block = e.create("Block");
    block.local_position = {0.0f, 30.0f, 300.0f};
    block.add<MeshRenderer>(MeshDesc{MeshKind::box, {60.0f, 60.0f, 60.0f}}, Material{{0.2f, 0.8f, 0.2f, 1.0f}});
  });
  engine.load_scene_now("Haze");
  for (int level = 0; level < engine.quality().count(); ++level) {
    engine.quality().set_level(level);
    frames(3);
    const Picture img = shot("haze" + std::to_string(level) + ".png");
    const glm::ivec2 near_ground = project("Main Camera", {0.0f, 0.0f, 5.0f}, img.width, img.height);
    const glm::ivec2 block = project("Main Camera", {0.0f, 30.0f, 270.0f}, img.width, img.height);
    EXPECT_GT(off(img.at(near_ground.x, near_ground.y), haze), 0.3f) << "level " << level << ": no haze close by";
    EXPECT_LT(off(img.at(block.x, block.y), haze), 0.08f) << "level " << level << ": the far block is lost in the haze";
  }
}

// Widgets in known places on a plain canvas (no camera), so each state can be read back.
void build_widget_scene(Engine& e) {
  GameObject& canvas = e.create("Canvas");
  canvas.add<Canvas>();
  auto place = [](Widget& w, float x, float y, float wd, float ht) {
    w.layout = RectLayout::anchored({0.0f, 0.0f}, {x, y}, {wd, ht});
    w.layout.pivot = {0.0f, 0.0f};
  };
  const char* names[] = {"Normal", "Pressed", "Disabled"};
  for (int i = 0; i < 3; ++i) {
    Button& b = e.create(names[i], &canvas).add<Button>();
    place(b, 40.0f + 260.0f * static_cast<float>(i), 40.0f, 220.0f, 80.0f);
    b.color = {0.9f, 0.2f, 0.2f, 1.0f};
    b.interactable = i != 2;
    b.held = i == 1;
  }
  Slider& sl = e.create("Slider", &canvas).add<Slider>();
  place(sl, 40.0f, 200.0f, 400.0f, 40.0f);
  sl.color = {0.1f, 0.8f, 0.2f, 1.0f};
  sl.set_value(0.5f);
  const FillMethod fills[] = {FillMethod::horizontal, FillMethod::vertical, FillMethod::radial};
  for (int i = 0; i < 3; ++i) {
    Image& im = e.create("Fill", &canvas).add<Image>();
    place(im, 40.0f + 200.0f * static_cast<float>(i), 300.0f, 160.0f, 160.0f);
    im.style = ImageStyle::flat;
    im.color = {0.2f, 0.4f, 1.0f, 1.0f};
    im.fill_method = fills[i];
    im.set_fill_amount(0.25f);
  }
  const char* sprites[] = {"star", "no_such_picture"};
  for (int i = 0; i < 2; ++i) {
    Image& im = e.create(sprites[i], &canvas).add<Image>();
    place(im, 700.0f + 200.0f * static_cast<float>(i), 300.0f, 160.0f, 160.0f);
    im.style = ImageStyle::sprite;
    im.sprite = sprites[i];
    im.color = {1.0f, 0.85f, 0.1f, 1.0f};
  }
}

float saturation(glm::vec3 c) { return glm::max(glm::max(c.r, c.g), c.b) - glm::min(glm::min(c.r, c.g), c.b); }

TEST_F(RenderTest, WidgetsShowTheirStatesAndFills) {
  engine.scenes().add("Widgets", build_widget_scene);
  engine.load_scene_now("Widgets");
  frames(2);
  const Picture img = shot("widgets.png");
  const glm::vec3 normal = at_canvas(img, {150.0f, 80.0f}), pressed = at_canvas(img, {410.0f, 85.0f}),
                  disabled = at_canvas(img, {670.0f, 80.0f});
  EXPECT_TRUE(reddish(normal));
  EXPECT_TRUE(reddish(pressed));
  EXPECT_LT(pressed.r, normal.r);                              // sunk and darker
  EXPECT_LT(saturation(disabled), saturation(normal) * 0.5f);  // greyed out
  // The raised face has a darker lip below it; a pressed button has none.
  EXPECT_LT(at_canvas(img, {150.0f, 122.0f}).r, normal.r * 0.8f);

  // Half the slider's track is filled in its colour, the rest is not.
  const glm::vec3 filled = at_canvas(img, {120.0f, 220.0f}), empty = at_canvas(img, {380.0f, 220.0f});
  EXPECT_GT(filled.g, 0.5f);
  EXPECT_LT(empty.g, 0.4f);

  // A quarter filled: from the left, from the bottom, clockwise from twelve.
  auto blue = [&](glm::vec2 p) { return at_canvas(img, p).b > 0.7f; };
  EXPECT_TRUE(blue({60.0f, 380.0f}));
  EXPECT_FALSE(blue({160.0f, 380.0f}));
  EXPECT_TRUE(blue({320.0f, 450.0f}));
  EXPECT_FALSE(blue({320.0f, 320.0f}));
  EXPECT_TRUE(blue({540.0f, 330.0f}));   // upper right quarter
  EXPECT_FALSE(blue({460.0f, 330.0f}));  // upper left
  EXPECT_FALSE(blue({540.0f, 430.0f}));  // lower right

  // A star: tinted in its middle, clear in its corners; an unknown picture: a plain tile.
  EXPECT_TRUE(yellowish(at_canvas(img, {780.0f, 390.0f})));
  EXPECT_FALSE(yellowish(at_canvas(img, {705.0f, 305.0f})));
  EXPECT_TRUE(yellowish(at_canvas(img, {915.0f, 320.0f})));
}

// Sprites drawn small read the atlas's smaller levels; the font's rows above the sprites must
// not bleed in as a line along a sprite's top edge (row 0 of the sprites: the lock, the star).
TEST_F(RenderTest, SmallSpritesHaveNoLineAlongTheirTop) {
  const float sizes[] = {18.0f, 26.0f, 34.0f, 44.0f, 60.0f};
  engine.scenes().add("Sprites", [&](Engine& e) {
    GameObject& canvas = e.create("Canvas");
    canvas.add<Canvas>();
    for (int i = 0; i < 5; ++i) {
      Image& im = e.create("Lock", &canvas).add<Image>();
      im.layout = RectLayout::anchored({0.0f, 0.0f}, {100.0f + 120.0f * static_cast<float>(i), 101.3f}, {sizes[i], sizes[i]});
      im.layout.pivot = {0.0f, 0.0f};
      im.style = ImageStyle::sprite;
      im.sprite = i % 2 ? "star" : "lock";
      im.color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
  });
  engine.load_scene_now("Sprites");
  frames(2);
  const Picture img = shot("small_sprites.png");
  const float k = static_cast<float>(img.height) / canvas_height;
  const glm::vec3 background = at_canvas(img, {60.0f, 60.0f});
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(sizes[i]);
    const float left = 100.0f + 120.0f * static_cast<float>(i);
    float worst = 0.0f;
    // The top two pixel rows to either side of the middle (where the star's tip and the lock's
    // shackle reach up): clear in every picture.
    for (int y = static_cast<int>(101.3f * k); y <= static_cast<int>(101.3f * k) + 1; ++y)
      for (const float from : {0.12f, 0.68f})
        for (int x = static_cast<int>((left + sizes[i] * from) * k); x <= static_cast<int>((left + sizes[i] * (from + 0.2f)) * k); ++x)
          worst = std::max(worst, off(img.at(x, y), background));
    EXPECT_LT(worst, 0.03f);
  }
}

// Drawing is batched by program across widgets: a later widget must still cover an earlier one
// drawn with another program (a picture, text and its shadow) wherever they overlap.
TEST_F(RenderTest, LaterWidgetsCoverEarlierOnesWhateverTheyAreDrawnWith) {
  engine.scenes().add("Layers", [](Engine& e) {
    GameObject& canvas = e.create("Canvas");
    canvas.add<Canvas>();
    auto image = [&](const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 color) -> Image& {
      Image& im = e.create(name, &canvas).add<Image>();
      im.layout = RectLayout::anchored({0.0f, 0.0f}, at, size);
      im.layout.pivot = {0.0f, 0.0f};
      im.style = ImageStyle::flat;
      im.color = color;
      return im;
    };
    image("Under", {100.0f, 100.0f}, {600.0f, 300.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    Image& star = image("Star", {200.0f, 150.0f}, {160.0f, 160.0f}, {1.0f, 0.85f, 0.1f, 1.0f});
    star.style = ImageStyle::sprite;
    star.sprite = "star";
    image("Cover", {250.0f, 200.0f}, {60.0f, 60.0f}, {0.1f, 0.2f, 1.0f, 1.0f});
    image("Apart", {800.0f, 100.0f}, {100.0f, 100.0f}, {0.1f, 0.8f, 0.2f, 1.0f});
    image("Back", {100.0f, 450.0f}, {600.0f, 150.0f}, {0.7f, 0.7f, 0.7f, 1.0f});
    Text& label = e.create("Label", &canvas).add<Text>();
    label.layout = RectLayout::anchored({0.0f, 0.0f}, {100.0f, 450.0f}, {600.0f, 150.0f});
    label.layout.pivot = {0.0f, 0.0f};
    label.text = "MMMMMMMM";
    label.font_size = 70.0f;
    label.bold = true;
    image("Lid", {400.0f, 450.0f}, {300.0f, 150.0f}, {0.1f, 0.2f, 1.0f, 1.0f});
  });
  engine.load_scene_now("Layers");
  frames(2);
  const Picture img = shot("layers.png");
  EXPECT_TRUE(yellowish(at_canvas(img, {325.0f, 215.0f}))) << "the star over the panel";
  EXPECT_LT(off(at_canvas(img, {280.0f, 230.0f}), {0.1f, 0.2f, 1.0f}), 0.05f) << "the square over the star";
  EXPECT_LT(off(at_canvas(img, {850.0f, 150.0f}), {0.1f, 0.8f, 0.2f}), 0.05f);
  // Glyphs and their shadows on the left, none through the lid on the right.
  const glm::vec3 grey(0.7f), blue(0.1f, 0.2f, 1.0f);
  int white = 0, shaded = 0, through_lid = 0;
  for (float y = 455.0f; y < 595.0f; y += 1.0f)
    for (float x = 105.0f; x < 695.0f; x += 1.0f) {
      const glm::vec3 c = at_canvas(img, {x, y});
      if (x < 395.0f) {
        white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
        shaded += c.r < 0.55f && off(c, grey) > 0.15f;
      } else if (x > 405.0f) {
        through_lid += off(c, blue) > 0.05f;
      }
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(shaded, 20);
  EXPECT_EQ(through_lid, 0);
}

// A UI at rest is drawn once and then copied: the copy blends like the panels themselves, and
// a change after it was kept shows at once.
TEST_F(RenderTest, AUiAtRestIsKeptAndAChangeShowsAtOnce) {
  Image* top = nullptr;
  engine.scenes().add("Rest", [&](Engine& e) {
    GameObject& canvas = e.create("Canvas");
    canvas.add<Canvas>();
    auto image = [&](glm::vec2 at, glm::vec4 color) -> Image& {
      Image& im = e.create("Panel", &canvas).add<Image>();
      im.layout = RectLayout::anchored({0.0f, 0.0f}, at, {300.0f, 200.0f});
      im.layout.pivot = {0.0f, 0.0f};
      im.style = ImageStyle::flat;
      im.color = color;
      return im;
    };
    image({100.0f, 100.0f}, {1.0f, 0.0f, 0.0f, 0.5f});
    top = &image({250.0f, 200.0f}, {0.0f, 0.0f, 1.0f, 0.5f});
  });
  engine.load_scene_now("Rest");
  frames(12);
  const glm::vec3 bg = shot("bg.png").at(5, 5);  // the plain clear behind a scene without cameras
  const Picture kept = shot("kept.png");
  const glm::vec3 red = 0.5f * glm::vec3(1.0f, 0.0f, 0.0f) + 0.5f * bg;
  EXPECT_LT(off(at_canvas(kept, {150.0f, 150.0f}), red), 0.02f);
  EXPECT_LT(off(at_canvas(kept, {300.0f, 250.0f}), 0.5f * glm::vec3(0.0f, 0.0f, 1.0f) + 0.5f * red), 0.02f);
  EXPECT_LT(off(at_canvas(kept, {800.0f, 500.0f}), bg), 0.01f);

  top->color = {0.0f, 1.0f, 0.0f, 1.0f};
  frames(1);
  const Picture changed = shot("changed.png");
  EXPECT_LT(off(at_canvas(changed, {300.0f, 250.0f}), {0.0f, 1.0f, 0.0f}), 0.02f);
  EXPECT_LT(off(at_canvas(changed, {150.0f, 150.0f}), red), 0.02f);
}

// A still camera keeps the world it drew and redraws only around what moved: a bar turning
// and sliding fast high over a floor in the sun, beside a still post. Whatever the bar swept (its outline
// and its shadow, a frame late from the shadow map) must end up as a full redraw shows it, and
// a still thing that changes colour shows at once.
TEST_F(RenderTest, AStillViewRedrawsWhatMovedAsAFullDrawWould) {
  GameObject* bar = nullptr;
  GameObject* cam = nullptr;
  MeshRenderer* post = nullptr;
  engine.scenes().add("Turntable", [&](Engine& e) {
    cam = &sun_and_still_camera(e);
    e.create("Floor").add<MeshRenderer>(MeshDesc{MeshKind::plane, {60.0f, 0.0f, 60.0f}}, Material{{0.6f, 0.6f, 0.6f, 1.0f}});
    bar = &e.create("Bar");
    bar->local_position = {0.0f, 5.0f, 0.0f};  // high: its shadow falls well away from it
    bar->add<MeshRenderer>(MeshDesc{MeshKind::box, {3.0f, 0.4f, 0.4f}}, Material{{0.1f, 0.2f, 0.9f, 1.0f}});
    GameObject& p = e.create("Post");
    p.local_position = {-6.0f, 1.0f, 4.0f};
    post = &p.add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 2.0f, 1.0f}}, Material{{0.9f, 0.1f, 0.1f, 1.0f}});
  });
  for (int level = 0; level < engine.quality().count(); ++level) {
    engine.load_scene_now("Turntable");
    engine.quality().set_level(level);
    frames(3);
    for (int i = 1; i <= 12; ++i) {
      bar->local_position = {1.5f * static_cast<float>(i) - 9.0f, 5.0f, 0.0f};
      bar->set_euler({0.0f, 23.0f * static_cast<float>(i), 0.0f});
      frames(1);
    }
    frames(2);  // the bar at rest, its shadow caught up
    const std::string tag = std::to_string(level);
    const Picture kept = shot("turn_kept" + tag + ".png");
    // A camera that moves draws everything (far enough for a new shadow map); back where it
    // was, the same view drawn afresh.
    const glm::vec3 home = cam->local_position;
    cam->local_position = home + glm::vec3(10.0f, 0.0f, 0.0f);
    frames(1);
    cam->local_position = home;
    frames(2);
    const Picture fresh = shot("turn_fresh" + tag + ".png");
    ASSERT_EQ(kept.rgb.size(), fresh.rgb.size());
    int differing = 0;
    for (std::size_t i = 0; i < kept.rgb.size(); ++i) differing += std::abs(int{kept.rgb[i]} - int{fresh.rgb[i]}) > 3;
    EXPECT_EQ(differing, 0) << "level " << level;

    post->material().color = {0.1f, 0.9f, 0.1f, 1.0f};
    frames(1);
    const Picture recoloured = shot("turn_recoloured" + tag + ".png");
    const glm::ivec2 at = project("Main Camera", {-6.0f, 1.2f, 4.0f}, recoloured.width, recoloured.height);
    const glm::vec3 c = recoloured.at(at.x, at.y);
    EXPECT_TRUE(c.g > c.r * 2.0f) << "level " << level << ": the post still shows its old colour";
  }
}

// What moves out of sight leaves a still view's kept picture alone, unless its shadow falls in
// view: a box sliding behind the camera, and a bar gliding above the view (out of it) whose
// shadow crosses the floor in view. A big sphere half under the floor (a hill) stands in view
// too, reaching far below anything a shadow can fall on. The kept picture must match a fresh one.
TEST_F(RenderTest, AStillViewKeepsItsPictureRightWhileThingsMoveOutOfSight) {
  GameObject* behind = nullptr;
  GameObject* above = nullptr;
  GameObject* cam = nullptr;
  engine.scenes().add("OutOfSight", [&](Engine& e) {
    cam = &sun_and_still_camera(e);
    e.create("Floor").add<MeshRenderer>(MeshDesc{MeshKind::plane, {80.0f, 0.0f, 80.0f}}, Material{{0.6f, 0.6f, 0.6f, 1.0f}});
    GameObject& hill = e.create("Hill");
    hill.local_position = {6.0f, 0.0f, 30.0f};
    hill.add<MeshRenderer>(MeshDesc{MeshKind::sphere, {24.0f, 24.0f, 24.0f}}, Material{{0.3f, 0.6f, 0.3f, 1.0f}});
    behind = &e.create("Behind");
    behind->add<MeshRenderer>(MeshDesc{MeshKind::box, {2.0f, 2.0f, 2.0f}}, Material{{0.9f, 0.2f, 0.2f, 1.0f}});
    above = &e.create("Above");
    above->add<MeshRenderer>(MeshDesc{MeshKind::box, {3.0f, 0.4f, 3.0f}}, Material{{0.2f, 0.2f, 0.9f, 1.0f}});
  });
  sweep_against_fresh("OutOfSight", cam, [&](int i) {
    const float t = static_cast<float>(i);
    behind->local_position = {t - 6.0f, 1.0f, -22.0f};
    above->local_position = {-16.0f + 0.8f * t, 12.0f, -6.0f};
  }, "sight");
}

// A still view redraws what moved in rectangles of their own: two boxes sliding at the view's far
// left and right, and a walker crossing just beside the camera, partly behind it, whose shadow
// falls in view below. Whatever each swept must end up as a full redraw shows it.
TEST_F(RenderTest, AStillViewRedrawsMoversApartAndBesideTheCameraAsAFullDrawWould) {
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  GameObject* walker = nullptr;
  GameObject* cam = nullptr;
  engine.scenes().add("Apart", [&](Engine& e) {
    cam = &sun_and_still_camera(e);
    e.create("Floor").add<MeshRenderer>(MeshDesc{MeshKind::plane, {80.0f, 0.0f, 80.0f}}, Material{{0.6f, 0.6f, 0.6f, 1.0f}});
    const Material red{{0.9f, 0.2f, 0.2f, 1.0f}};
    left = &e.create("Left");
    left->add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 1.0f, 1.0f}}, red);
    right = &e.create("Right");
    right->add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 1.0f, 1.0f}}, red);
    walker = &e.create("Walker");
    walker->add<MeshRenderer>(MeshDesc{MeshKind::box, {0.6f, 1.8f, 0.6f}}, Material{{0.2f, 0.2f, 0.9f, 1.0f}});
  });
  sweep_against_fresh("Apart", cam, [&](int i) {
    const float t = static_cast<float>(i);
    left->local_position = {-9.0f, 0.5f, 2.0f + 0.3f * t};
    right->local_position = {9.0f, 0.5f, 2.0f - 0.3f * t};
    walker->local_position = {-0.6f + 0.12f * t, 6.2f, -11.6f};
  }, "apart");
}

// The clouds drift, so a still view draws its sky again once a second, alone, behind what the
// kept depth says stands in front of it: a tower reaching into the sky must stay, and so must a
// see-through sheet over the sky (with one in view the view is drawn whole instead).
TEST_F(RenderTest, AStillViewDrawsItsSkyAgainBehindWhatStandsInFrontOfIt) {
  bool sheet = false;
  GameObject* cam = nullptr;
  engine.scenes().add("Skyline", [&](Engine& e) {
    cam = &sun_and_still_camera(e);
    e.create("Floor").add<MeshRenderer>(MeshDesc{MeshKind::plane, {80.0f, 0.0f, 80.0f}}, Material{{0.6f, 0.6f, 0.6f, 1.0f}});
    GameObject& tower = e.create("Tower");
    tower.local_position = {-8.0f, 15.0f, 30.0f};
    tower.add<MeshRenderer>(MeshDesc{MeshKind::box, {4.0f, 30.0f, 4.0f}}, Material{{0.9f, 0.5f, 0.2f, 1.0f}});
    if (!sheet) return;
    GameObject& glass = e.create("Glass");
    glass.local_position = {8.0f, 5.0f, 46.0f};
    glass.add<MeshRenderer>(MeshDesc{MeshKind::box, {8.0f, 8.0f, 0.2f}}, Material{{0.2f, 0.9f, 0.3f, 0.5f}});
  });
  for (bool with_sheet : {false, true}) {
    sheet = with_sheet;
    for (int level = 0; level < engine.quality().count(); ++level) {
      engine.load_scene_now("Skyline");
      engine.quality().set_level(level);
      frames(100);  // past the second: the sky drawn again at least once
      const std::string what = "level " + std::to_string(level) + (with_sheet ? " with a sheet" : "");
      EXPECT_EQ(kept_against_fresh(*cam, glm::vec3(10.0f, 0.0f, 0.0f), "sky" + std::to_string(level) + (with_sheet ? "s" : "")), 0)
          << what;
    }
  }
}

// A body at rest wavers in the last bits of its pose from step to step: a box turning by a
// ten-millionth of a radian each frame draws no more than one standing still.
TEST_F(RenderTest, AStillViewDrawsNothingForAPoseThatOnlyWavers) {
  engine.scenes().add("BoxInSun", build_box_in_sun);
  engine.load_scene_now("BoxInSun");
  engine.quality().set_level(1);
  GameObject& box = *engine.find("Box");
  frames(6);
  const int still_calls = frontend->render_stats()->draw_calls;
  for (int i = 0; i < 6; ++i) {
    box.set_euler({0.0f, i % 2 ? 1e-5f : 0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(frontend->render_stats()->draw_calls, still_calls) << "frame " << i;
  }
  box.set_euler({0.0f, 5.0f, 0.0f});
  frames(1);
  EXPECT_GT(frontend->render_stats()->draw_calls, still_calls) << "a real turn is drawn";
}

// Medium draws faces turned from the sun without the shadow lookup and those turned to it with
// it: a face exactly edge on to the sun must still be drawn, and a face turned to the sun keeps
// the shadow a roof over it casts. The sun shines along +z and down; the camera looks along +z.
TEST_F(RenderTest, MediumKeepsEdgeOnFacesAndShadowsOnFacesTurnedToTheSun) {
  engine.scenes().add("Faces", [](Engine& e) {
    GameObject& sun = e.create("Sun");
    sun.set_euler({30.0f, 0.0f, 0.0f});
    sun.add<Light>();
    GameObject& cam = e.create("Main Camera");
    cam.local_position = {0.0f, 2.0f, -20.0f};
    cam.look_at({0.0f, 1.0f, 0.0f});
    cam.add<Camera>();
    e.create("Ground").add<MeshRenderer>(MeshDesc{MeshKind::plane, {80.0f, 0.0f, 80.0f}}, Material{{0.8f, 0.8f, 0.8f, 1.0f}});
    const Material blue{{0.2f, 0.3f, 0.9f, 1.0f}};
    GameObject& open = e.create("Open");
    open.local_position = {-3.0f, 1.0f, 0.0f};
    open.add<MeshRenderer>(MeshDesc{MeshKind::box, {2.0f, 2.0f, 2.0f}}, blue);
    GameObject& covered = e.create("Covered");
    covered.local_position = {3.0f, 1.0f, 0.0f};
    covered.add<MeshRenderer>(MeshDesc{MeshKind::box, {2.0f, 2.0f, 2.0f}}, blue);
    // High over the covered box and in front of it, so its shadow falls on the face the camera sees.
    GameObject& roof = e.create("Roof");
    roof.local_position = {3.0f, 4.0f, -6.5f};
    roof.add<MeshRenderer>(MeshDesc{MeshKind::box, {4.0f, 0.1f, 2.0f}}, Material{{0.5f, 0.5f, 0.5f, 1.0f}});
  });
  engine.load_scene_now("Faces");
  engine.quality().set_level(1);
  frames(4);
  const Picture img = shot("faces.png");
  auto at = [&](glm::vec3 p) {
    const glm::ivec2 px = project("Main Camera", p, img.width, img.height);
    return img.at(px.x, px.y);
  };
  const glm::vec3 edge_on = at({-2.0f, 1.0f, 0.0f});  // the open box's +x side, parallel to the sun
  EXPECT_GT(edge_on.b, edge_on.r + 0.15f) << "the box's side edge on to the sun is missing";
  const glm::vec3 lit = at({-3.0f, 1.0f, -1.0f}), shaded = at({3.0f, 1.0f, -1.0f});
  EXPECT_GT(lit.b, edge_on.b + 0.05f) << "the face turned to the sun is lit";
  EXPECT_LT(shaded.b, lit.b * 0.8f) << "the roof's shadow on the covered box's face";
}

// Smoothing a still view again only around what moved: a pixel on an outline takes colour from
// several pixels along it, so a box coming to rest on top of a still post changes the post's
// smoothed edge a little below the box too. The kept picture must match a fresh one there.
TEST_F(RenderTest, AStillViewSmoothsAgainAsFarAsItsChangeReaches) {
  GameObject* box = nullptr;
  GameObject* cam = nullptr;
  engine.scenes().add("Post", [&](Engine& e) {
    cam = &e.create("Main Camera");
    cam->local_position = {0.0f, 0.0f, -10.0f};
    Camera& c = cam->add<Camera>();
    c.orthographic = true;
    c.orthographic_size = 5.0f;
    c.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    auto glowing = [](glm::vec3 rgb) {
      Material m{{rgb, 1.0f}};
      m.emission = 1.0f;
      return m;
    };
    GameObject& back = e.create("Backdrop");
    back.local_position = {0.0f, 0.0f, 6.0f};
    back.add<MeshRenderer>(MeshDesc{MeshKind::box, {40.0f, 40.0f, 0.1f}}, glowing({0.1f, 0.1f, 0.1f}));
    GameObject& post = e.create("Post");
    post.local_position = {0.0f, -2.0f, 0.0f};
    post.set_euler({0.0f, 0.0f, 1.0f});  // a slanted outline, so it has stairs to smooth
    post.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.6f, 4.0f, 1.0f}}, glowing({1.0f, 1.0f, 1.0f}));
    box = &e.create("Box");
    box->add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 1.0f, 1.0f}}, glowing({0.9f, 0.1f, 0.1f}));
  });
  for (int level = 0; level < engine.quality().count(); ++level) {
    engine.load_scene_now("Post");
    engine.quality().set_level(level);
    box->local_position = {-4.0f, 0.5f, 0.0f};
    frames(3);
    for (int i = 1; i <= 4; ++i) {
      box->local_position = {-4.0f + static_cast<float>(i), 0.5f, 0.0f};
      frames(1);
    }
    frames(2);
    EXPECT_EQ(kept_against_fresh(*cam, glm::vec3(3.0f, 0.0f, 0.0f), "post" + std::to_string(level)), 0) << "level " << level;
  }
}

// Canvases that stay the same are copied from what was kept of them while the one between them
// changes every frame: the copies still blend in canvas order around the live one.
TEST_F(RenderTest, AChangingCanvasBetweenTwoAtRestKeepsTheOrderAndBlending) {
  Image* middle = nullptr;
  Image* last = nullptr;
  engine.scenes().add("Between", [&](Engine& e) {
    auto canvas = [&](const char* name, int order, glm::vec2 at, glm::vec4 color) -> Image& {
      GameObject& c = e.create(name);
      c.add<Canvas>().sort_order = order;
      Image& im = e.create("Panel", &c).add<Image>();
      im.layout = RectLayout::anchored({0.0f, 0.0f}, at, {300.0f, 200.0f});
      im.layout.pivot = {0.0f, 0.0f};
      im.style = ImageStyle::flat;
      im.color = color;
      return im;
    };
    canvas("First", 0, {100.0f, 100.0f}, {1.0f, 0.0f, 0.0f, 0.5f});
    middle = &canvas("Middle", 1, {250.0f, 200.0f}, {0.0f, 0.3f, 0.0f, 0.5f});
    last = &canvas("Last", 2, {350.0f, 250.0f}, {0.0f, 0.0f, 1.0f, 0.5f});
  });
  engine.load_scene_now("Between");
  frames(12);
  const glm::vec3 bg = shot("bg.png").at(5, 5);
  const glm::vec3 red(1.0f, 0.0f, 0.0f), blue(0.0f, 0.0f, 1.0f);
  auto over = [](glm::vec3 top, glm::vec3 under) { return 0.5f * top + 0.5f * under; };
  auto check = [&](const std::string& name, glm::vec3 green) {
    const Picture img = shot(name + ".png");
    const struct {
      glm::vec2 at;
      glm::vec3 want;
      const char* what;
    } cases[] = {
        {{150.0f, 150.0f}, over(red, bg), "first alone"},
        {{300.0f, 225.0f}, over(green, over(red, bg)), "middle over first"},
        {{375.0f, 275.0f}, over(blue, over(green, over(red, bg))), "last over middle over first"},
        {{450.0f, 350.0f}, over(blue, over(green, bg)), "last over middle"},
        {{600.0f, 420.0f}, over(blue, bg), "last alone"},
    };
    for (const auto& c : cases) EXPECT_LT(off(at_canvas(img, c.at), c.want), 0.02f) << name << ": " << c.what;
  };
  for (int i = 0; i < 12; ++i) {
    middle->color = {0.0f, 0.2f + 0.05f * static_cast<float>(i), 0.0f, 0.5f};
    frames(1);
  }
  check("middle_changing", {0.0f, 0.75f, 0.0f});
  // All at rest, then the last one changes: it shows at once, over the kept rest.
  frames(12);
  last->color = {0.0f, 0.0f, 1.0f, 0.5f};
  middle->color = {0.0f, 0.75f, 0.0f, 0.5f};
  frames(1);
  check("all_at_rest", {0.0f, 0.75f, 0.0f});
  last->color = {1.0f, 1.0f, 0.0f, 1.0f};
  frames(1);
  const Picture changed = shot("last_changed.png");
  EXPECT_LT(off(at_canvas(changed, {375.0f, 275.0f}), {1.0f, 1.0f, 0.0f}), 0.02f);
  EXPECT_LT(off(at_canvas(changed, {300.0f, 225.0f}), over({0.0f, 0.75f, 0.0f}, over(red, bg))), 0.02f);
}

// Clockwise fills from twelve o'clock at amounts whose edge falls in every quarter of the turn,
// on round and square images: a pixel a little before the edge is filled, one a little after is not.
TEST_F(RenderTest, RadialFillsEndWhereTheirAmountSays) {
  const float amounts[] = {0.1f, 0.3f, 0.45f, 0.6f, 0.8f, 0.95f};
  const ImageStyle styles[] = {ImageStyle::circle, ImageStyle::flat};
  engine.scenes().add("Radial", [&](Engine& e) {
    GameObject& canvas = e.create("Canvas");
    canvas.add<Canvas>();
    for (std::size_t s = 0; s < 2; ++s)
      for (std::size_t i = 0; i < 6; ++i) {
        Image& im = e.create("Dial", &canvas).add<Image>();
        im.layout = RectLayout::anchored({0.0f, 0.0f}, {110.0f + 200.0f * static_cast<float>(i), 180.0f + 300.0f * static_cast<float>(s)},
                                         {160.0f, 160.0f});
        im.style = styles[s];
        im.color = {0.1f, 0.2f, 1.0f, 1.0f};
        im.fill_method = FillMethod::radial;
        im.set_fill_amount(amounts[i]);
      }
  });
  engine.load_scene_now("Radial");
  frames(2);
  const Picture img = shot("radial.png");
  for (std::size_t s = 0; s < 2; ++s)
    for (std::size_t i = 0; i < 6; ++i) {
      const glm::vec2 centre(190.0f + 200.0f * static_cast<float>(i), 260.0f + 300.0f * static_cast<float>(s));
      auto blue_at = [&](float turn) {
        const float a = turn * 6.2831853f;
        return at_canvas(img, centre + glm::vec2(std::sin(a), -std::cos(a)) * 55.0f).b > 0.7f;
      };
      EXPECT_TRUE(blue_at(amounts[i] - 0.03f)) << "amount " << amounts[i] << ", style " << s;
      EXPECT_FALSE(blue_at(amounts[i] + 0.03f)) << "amount " << amounts[i] << ", style " << s;
      EXPECT_TRUE(blue_at(0.02f)) << "amount " << amounts[i] << ", style " << s;
    }
}

// Bars turned about their pivots: one clockwise about its middle carrying a square on its end,
// one counter-clockwise about its left end.
void build_turned_bars(Engine& e) {
  GameObject& canvas = e.create("Canvas");
  canvas.add<Canvas>();
  auto bar = [&](GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 pivot, float z) -> Image& {
    Image& im = e.create(name, &parent).add<Image>();
    im.layout = RectLayout::anchored({0.0f, 0.0f}, at, {300.0f, 30.0f});
    im.layout.pivot = pivot;
    im.style = ImageStyle::flat;
    im.color = {0.9f, 0.1f, 0.1f, 1.0f};
    im.object().set_local_euler({0.0f, 0.0f, z});
    return im;
  };
  Image& a = bar(canvas, "Middle", {300.0f, 200.0f}, {0.5f, 0.5f}, -45.0f);
  Image& tip = e.create("Tip", &a.object()).add<Image>();
  tip.layout = RectLayout::anchored({1.0f, 0.5f}, {0.0f, 0.0f}, {30.0f, 30.0f});
  tip.layout.pivot = {0.5f, 0.5f};
  tip.style = ImageStyle::flat;
  tip.color = {0.1f, 0.2f, 1.0f, 1.0f};
  bar(canvas, "LeftEnd", {800.0f, 415.0f}, {0.0f, 0.5f}, 90.0f);
}

TEST_F(RenderTest, TurnedWidgetsDrawTurnedAboutTheirPivot) {
  engine.scenes().add("Turned", build_turned_bars);
  engine.load_scene_now("Turned");
  frames(2);
  const Picture img = shot("turned.png");
  auto blue = [](glm::vec3 c) { return c.b > 0.6f && c.b > c.r * 2.0f; };
  struct Case {
    glm::vec2 at;
    bool red;
    const char* what;
  };
  const float d = 100.0f * 0.7071f;
  const Case cases[] = {
      {{300.0f + d, 200.0f + d}, true, "-45 turns clockwise: the right arm points down-right"},
      {{300.0f - d, 200.0f - d}, true, "and the left arm up-left"},
      {{300.0f + d, 200.0f - d}, false, "not up-right (counter-clockwise)"},
      {{420.0f, 200.0f}, false, "not where the unturned bar would be"},
      {{800.0f, 415.0f - 200.0f}, true, "+90 about the left end: the bar stands up from it"},
      {{950.0f, 415.0f}, false, "not lying to the right of it"},
      {{800.0f, 415.0f + 150.0f}, false, "nor hanging below it"},
  };
  for (const Case& c : cases) EXPECT_EQ(reddish(at_canvas(img, c.at)), c.red) << c.what;
  // The child turns with its parent onto the end of the turned bar.
  EXPECT_TRUE(blue(at_canvas(img, {300.0f + 150.0f * 0.7071f, 200.0f + 150.0f * 0.7071f})));
  EXPECT_FALSE(blue(at_canvas(img, {450.0f, 200.0f})));
}

class MissingFontTest : public RenderTest {
 protected:
  void SetUp() override {
    options.font_dir = "/nonexistent/fonts";
    RenderTest::SetUp();
  }
};

TEST_F(MissingFontTest, RunsWithoutTextAndSaysWhyOnce) {
  ASSERT_FALSE(frontend->text_available());
  engine.load_scene_now("TestScene");
  frames(3);
  int lines = 0;
  for (const std::string& l : log.lines()) lines += l.find("text will not be drawn") != std::string::npos;
  EXPECT_EQ(lines, 1);
  const Picture img = shot("nofont.png");
  EXPECT_TRUE(sky_blue(img.at(1000, 8)));
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// Two red labels in tall boxes, one sitting in the middle of its box and one at the
// top of it (a story being typed keeps its first line still).
void build_text_scene(Engine& e) {
  GameObject& canvas = e.create("Canvas");
  canvas.add<Canvas>();
  for (int i = 0; i < 2; ++i) {
    Text& t = e.create(i == 0 ? "Middle" : "Top", &canvas).add<Text>();
    t.layout = RectLayout::anchored({0.0f, 0.0f}, {100.0f + 500.0f * static_cast<float>(i), 100.0f}, {400.0f, 400.0f});
    t.layout.pivot = {0.0f, 0.0f};
    t.text = "MMMM";
    t.font_size = 40.0f;
    t.color = {1.0f, 0.0f, 0.0f, 1.0f};
    t.shadow = false;
    t.top_aligned = i == 1;
  }
}

TEST_F(RenderTest, TopAlignedTextStartsAtTheTopOfItsBox) {
  engine.scenes().add("Texts", build_text_scene);
  engine.load_scene_now("Texts");
  frames(2);
  const Picture img = shot("texts.png");
  // Any red pixel across a band of the box.
  auto lit = [&](float x0, float y0, float y1) {
    for (float y = y0; y < y1; y += 2.0f)
      for (float x = x0; x < x0 + 300.0f; x += 2.0f)
        if (reddish(at_canvas(img, {x, y}))) return true;
    return false;
  };
  EXPECT_FALSE(lit(100.0f, 100.0f, 150.0f));
  EXPECT_TRUE(lit(100.0f, 280.0f, 320.0f));
  EXPECT_TRUE(lit(600.0f, 100.0f, 150.0f));
  EXPECT_FALSE(lit(600.0f, 280.0f, 320.0f));
}

}  // namespace
}  // namespace rc
