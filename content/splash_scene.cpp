// The first scene of the build: the game's logo over a night road, the one-time privacy panel,
// and the bar that runs while "MainMenu" loads behind it. The ad manager is created here, as
// menu and level code expect it to exist from the first scene on.
#include "content/link_panel.hpp"
#include "content/menu_ui.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/ui_build.hpp"
#include "game/ads/ads_content.hpp"
#include "game/core/ConfirmKey.hpp"
#include "game/core/SplashLoading.hpp"
#include "game/core/loading_indicators.hpp"

namespace rc {

namespace {

void build_splash_backdrop(Engine& engine) {
  Environment env;
  env.ambient = {0.22f, 0.24f, 0.32f};
  env.fog_color = {0.05f, 0.07f, 0.14f};
  env.fog_start = 20.0f;
  env.fog_end = 120.0f;
  env.sky_top = {0.02f, 0.03f, 0.10f};
  env.sky_horizon = {0.18f, 0.14f, 0.30f};
  engine.environment() = env;

  GameObject& sun = engine.create("Sun");
  sun.set_euler({35.0f, 150.0f, 0.0f});
  sun.add<Light>().intensity = 0.7f;

  GameObject& cam = engine.create("Main Camera");
  cam.local_position = {0.0f, 1.4f, -7.5f};
  cam.look_at({0.0f, 0.8f, 0.0f});
  Camera& camera = cam.add<Camera>();
  camera.clear_color = {0.03f, 0.04f, 0.10f, 1.0f};

  GameObject& road = engine.create("Road");
  road.add<MeshRenderer>(MeshDesc{MeshKind::road, {8.0f, 0.05f, 120.0f}},
                         Material{{0.32f, 0.33f, 0.36f, 1.0f}, TextureKind::road_lines, {1.0f, 15.0f}});
  GameObject& ground = engine.create("Ground");
  ground.local_position = {0.0f, -0.02f, 0.0f};
  ground.add<MeshRenderer>(MeshDesc{MeshKind::plane, {200.0f, 0.0f, 200.0f}},
                           Material{{0.10f, 0.16f, 0.10f, 1.0f}, TextureKind::grass, {40.0f, 40.0f}});

  GameObject& car = engine.create("Car");
  car.set_euler({0.0f, 200.0f, 0.0f});
  car.add<MeshRenderer>(MeshDesc{MeshKind::car_body, {1.8f, 1.3f, 4.2f}, 0}, Material{{0.85f, 0.15f, 0.12f, 1.0f}});
}

}  // namespace

void build_splash_scene(Engine& engine) {
  build_splash_backdrop(engine);
  create_ads_manager(engine);

  GameObject& canvas = ui_canvas(engine, "SplashCanvas", 0);
  GameObject& screen = ui_group(engine, canvas, "Screen");
  ui_image(engine, screen, "Shade", fill(), {0.0f, 0.0f, 0.0f, 0.35f}, ImageStyle::flat);
  ui_image(engine, screen, "Logo", at({0.5f, 0.0f}, {0.0f, 70.0f}, {180.0f, 180.0f}), palette::text, ImageStyle::sprite,
           "logo");
  ui_text(engine, screen, "Title", "ROADCALL", at({0.5f, 0.0f}, {0.0f, 260.0f}, {800.0f, 90.0f}), 84.0f, palette::text,
          TextAlign::center, true);
  ui_text(engine, screen, "Tagline", "Rescue missions  -  Parking  -  Open roads",
          at({0.5f, 0.0f}, {0.0f, 350.0f}, {800.0f, 40.0f}), 28.0f, palette::text_dim);

  // The bar: a track and its fill, a label and a turning wheel beside it.
  GameObject& bar = ui_group(engine, screen, "LoadingBar", at({0.5f, 1.0f}, {0.0f, -90.0f}, {640.0f, 90.0f}));
  ui_text(engine, bar, "Label", "LOADING", at({0.5f, 0.0f}, {0.0f, 0.0f}, {640.0f, 36.0f}), 26.0f, palette::text_dim);
  ui_image(engine, bar, "Track", at({0.5f, 1.0f}, {0.0f, -10.0f}, {640.0f, 30.0f}), {0.0f, 0.0f, 0.0f, 0.6f});
  Image& fillbar = ui_image(engine, bar, "Fill", at({0.5f, 1.0f}, {0.0f, -14.0f}, {632.0f, 22.0f}), palette::action);
  fillbar.fill_method = FillMethod::horizontal;
  fillbar.set_fill_amount(0.3f);
  // Pivot in its middle, so the wheel spins in place where the bar ends.
  const RectLayout wheel_place{{1.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {45.0f, -30.0f}, {50.0f, 50.0f}};
  Image& wheel = ui_image(engine, bar, "Spinner", wheel_place, palette::text, ImageStyle::circle, "steering_wheel");
  wheel.object().add<Splash>();

  // The privacy panel, over everything until it is accepted.
  GameObject& privacy = ui_modal(engine, screen, "PrivacyPolicy").object();
  Image& card = ui_image(engine, privacy, "Card", centered({0.0f, 0.0f}, {760.0f, 480.0f}), palette::panel);
  GameObject& c = card.object();
  ui_text(engine, c, "Heading", "Privacy Policy", at({0.5f, 0.0f}, {0.0f, 30.0f}, {700.0f, 56.0f}), 44.0f, palette::text,
          TextAlign::center, true);
  ui_text(engine, c, "Body",
          "Welcome to Roadcall! Before you start driving, please read and accept our privacy policy. The game "
          "keeps your progress and settings on this device and shows ads, which may use an advertising "
          "identifier. Tap READ MORE for the full policy.",
          at({0.5f, 0.0f}, {0.0f, 110.0f}, {680.0f, 200.0f}), 26.0f, palette::text_dim);

  auto& splash_obj = engine.create("SplashController");
  SplashLoading& splash = splash_obj.add<SplashLoading>();
  Button& more = ui_button(engine, c, "ReadMore", "READ MORE", at({0.5f, 1.0f}, {-170.0f, -40.0f}, {280.0f, 80.0f}), splash,
                           "More", std::string(privacy_url), palette::back);
  Button& accept = ui_button(engine, c, "Accept", "ACCEPT", at({0.5f, 1.0f}, {170.0f, -40.0f}, {280.0f, 80.0f}), splash,
                             "Accept", {}, palette::go);

  // Over the privacy panel: the full policy and its address, whether or not a browser opened.
  LinkPanel& link = build_link_panel(engine, screen);
  bind(more, show_link(link, "PRIVACY POLICY", privacy_policy_text, privacy_url));
  // Enter closes the full policy when it is open, else accepts.
  ConfirmKey& enter = splash_obj.add<ConfirmKey>();
  enter.buttons.emplace_back(link.object().child("Card/Close")->get<Button>());
  enter.buttons.emplace_back(&accept);

  splash.fillbar = &fillbar;
  splash.loadingBar = &bar;
  splash.privacyPolicy = &privacy;
}

}  // namespace rc
