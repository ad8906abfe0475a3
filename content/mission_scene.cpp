// "SampleScene 1", first version: a small town block to drive the chosen car round, with the
// handling tuning panel and the way home. The mission levels replace the stand-in manager.
#include <algorithm>

#include "content/menu_ui.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "game/menu/CarChange.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/car_tuning.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/drive_controls.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

// Stands in for the mission manager, under its name and with its way home, so scripts written
// against the menu's chain keep working when the missions land: applies the saved volumes,
// says which level was asked for, and goes home.
class MissionStandIn : public Script<MissionStandIn> {
 public:
  int level = 0;
  Ref<AudioSource> music;

  static TypeInfo reflect() {
    return TypeBuilder<MissionStandIn>("GameManager").field("level", &MissionStandIn::level).op("home", &MissionStandIn::home);
  }
  void on_start() override {
    engine().time().set_scale(1.0f);
    Prefs& prefs = engine().prefs();
    engine().audio().set_master_volume(level_volume(prefs, key::musicVol));
    if (AudioSource* m = music.get_if()) m->volume = level_volume(prefs, key::CurVol);
    level = prefs.get_int(key::Level);
    log().info("mission scene started: level " + std::to_string(level));
  }
  void home() {
    engine().time().set_scale(1.0f);
    engine().scenes().load("MainMenu");
  }
};

void box(Engine& engine, const std::string& name, glm::vec3 at_pos, glm::vec3 size, Material mat, bool solid = true) {
  GameObject& o = engine.create(name);
  o.local_position = at_pos;
  o.add<MeshRenderer>(MeshDesc{MeshKind::box, size}, mat);
  if (solid) o.add<BoxCollider>(size);
}

void build_town(Engine& engine) {
  engine.environment() = Environment{};
  GameObject& sun = engine.create("Sun");
  sun.set_euler({50.0f, -30.0f, 0.0f});
  sun.add<Light>();

  GameObject& ground = engine.create("Ground");
  ground.tag = "Ground";
  ground.local_position = {0.0f, -0.25f, 0.0f};
  ground.add<MeshRenderer>(MeshDesc{MeshKind::box, {240.0f, 0.5f, 240.0f}},
                           Material{{0.35f, 0.55f, 0.30f, 1.0f}, TextureKind::grass, {48.0f, 48.0f}});
  ground.add<BoxCollider>(glm::vec3{240.0f, 0.5f, 240.0f});

  // A square loop of road round the block, 10 m wide.
  const Material asphalt{{0.33f, 0.34f, 0.36f, 1.0f}, TextureKind::road_lines, {1.0f, 8.0f}};
  const float half = 40.0f;
  for (int side = 0; side < 4; ++side) {
    GameObject& road = engine.create("Road" + std::to_string(side + 1));
    const bool along_z = side % 2 == 0;
    const float sign = side < 2 ? 1.0f : -1.0f;
    road.local_position = along_z ? glm::vec3{sign * half, 0.01f, 0.0f} : glm::vec3{0.0f, 0.01f, sign * half};
    road.set_euler({0.0f, along_z ? 0.0f : 90.0f, 0.0f});
    road.add<MeshRenderer>(MeshDesc{MeshKind::road, {10.0f, 0.02f, 2.0f * half + 10.0f}}, asphalt);
  }

  const Material walls[] = {{{0.78f, 0.70f, 0.60f, 1.0f}, TextureKind::windows, {3.0f, 4.0f}},
                            {{0.60f, 0.66f, 0.74f, 1.0f}, TextureKind::windows, {3.0f, 6.0f}},
                            {{0.72f, 0.46f, 0.38f, 1.0f}, TextureKind::brick, {4.0f, 3.0f}}};
  for (int k = 0; k < 6; ++k) {
    const float x = -22.0f + 22.0f * static_cast<float>(k % 3);
    const float z = k < 3 ? -16.0f : 16.0f;
    const float h = 8.0f + 5.0f * static_cast<float>((k * 7) % 3);
    box(engine, "Building" + std::to_string(k + 1), {x, h * 0.5f, z}, {14.0f, h, 14.0f}, walls[k % 3]);
  }
  // A few kerbside crates to steer round.
  for (int k = 0; k < 4; ++k)
    box(engine, "Crate" + std::to_string(k + 1), {half - 3.5f, 0.5f, -20.0f + 12.0f * static_cast<float>(k)},
        {1.0f, 1.0f, 1.0f}, Material{{0.62f, 0.45f, 0.25f, 1.0f}});
}

}  // namespace

void build_mission_scene(Engine& engine) {
  build_town(engine);

  GameObject& manager = engine.create("GameManager");
  MissionStandIn& drive = manager.add<MissionStandIn>();
  AudioSource& music = manager.add<AudioSource>();
  music.clip = {"music", 30.0f};
  music.loop = true;
  music.play_on_awake = true;
  drive.music = &music;

  // The car chosen in the garage; the next one waits (hidden) for the tuning panel's switch.
  const int chosen = std::clamp(engine.prefs().get_int(key::Cars), 0, car_preset_count - 1);
  GameObject& car = build_car(engine, car_preset(chosen), "PlayerCar");
  car.tag = "Player";
  car.set_position({40.0f, 0.6f, -30.0f});
  GameObject& spare = build_car(engine, car_preset((chosen + 1) % car_preset_count), "SpareCar", nullptr,
                                CarLook{{0.15f, 0.35f, 0.85f, 1.0f}, (chosen + 1) % car_preset_count});
  spare.set_position({40.0f, 0.6f, -30.0f});
  spare.set_active(false);
  VehicleController& vehicle = car.need<VehicleController>();
  vehicle.engine_running = true;

  GameObject& cam = engine.create("Main Camera");
  cam.add<Camera>();
  cam.add<ChaseCamera>(car);

  build_drive_controls(engine, vehicle);

  // The HUD: the level asked for, the way home and the handling panel.
  GameObject& hud = ui_canvas(engine, "HUD", 5);
  ui_text(engine, hud, "Title", "TEST DRIVE", at({0.5f, 0.0f}, {0.0f, 16.0f}, {500.0f, 50.0f}), 36.0f, palette::text,
          TextAlign::center, true);
  ui_button(engine, hud, "Home", "HOME", at({0.0f, 0.0f}, {20.0f, 20.0f}, {170.0f, 64.0f}), drive, "home", {},
            palette::back);
  Image& tuning_img = ui_image(engine, hud, "Tuning", at({1.0f, 0.0f}, {-20.0f, 20.0f}, {340.0f, 250.0f}), palette::panel);
  GameObject& tuning = tuning_img.object();
  CarChange& change = tuning.add<CarChange>();
  change.carA = &car;
  change.carB = &spare;
  change.vehicle = &vehicle;
  ui_text(engine, tuning, "Heading", "HANDLING", at({0.5f, 0.0f}, {0.0f, 8.0f}, {320.0f, 36.0f}), 26.0f, palette::gold,
          TextAlign::center, true);
  struct Row {
    const char* label;
    const char* less;
    const char* more;
    Ref<Text> CarChange::*field;
    float y;
  };
  const Row rows[] = {{"STEER", "decreasesteerangle", "increasesteerangle", &CarChange::txt1, 56.0f},
                      {"AT KM/H", "decreasemaxspeed", "increasemaxspeed", &CarChange::txt2, 120.0f}};
  for (const Row& r : rows) {
    ui_text(engine, tuning, std::string(r.label) + "Label", r.label, at({0.0f, 0.0f}, {14.0f, r.y}, {120.0f, 50.0f}), 22.0f,
            palette::text_dim, TextAlign::left, true);
    ui_button(engine, tuning, std::string(r.less), "-", at({0.0f, 0.0f}, {136.0f, r.y}, {56.0f, 50.0f}), change, r.less);
    change.*(r.field) = &ui_text(engine, tuning, std::string(r.label) + "Value", "", at({0.0f, 0.0f}, {196.0f, r.y}, {80.0f, 50.0f}),
                                 26.0f, palette::text, TextAlign::center, true);
    ui_button(engine, tuning, std::string(r.more), "+", at({0.0f, 0.0f}, {278.0f, r.y}, {56.0f, 50.0f}), change, r.more);
  }
  ui_button(engine, tuning, "Switch", "SWITCH CAR", at({0.5f, 1.0f}, {0.0f, -12.0f}, {300.0f, 52.0f}), change, "change", {},
            palette::neutral);
}

}  // namespace rc
