// "SampleScene 1", first version: the city to drive the chosen car round, with the
// handling tuning panel and the way home. The mission levels replace the stand-in manager.
#include <algorithm>

#include "content/city.hpp"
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

}  // namespace

void build_mission_scene(Engine& engine) {
  build_city(engine);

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
  const CityPlace start = city_place("start_1");
  car.set_position(start.position + glm::vec3(0.0f, 0.6f, 0.0f));
  car.set_euler({0.0f, start.yaw_degrees, 0.0f});
  GameObject& spare = build_car(engine, car_preset((chosen + 1) % car_preset_count), "SpareCar", nullptr,
                                CarLook{{0.15f, 0.35f, 0.85f, 1.0f}, (chosen + 1) % car_preset_count});
  spare.set_position(start.position + glm::vec3(0.0f, 0.6f, 0.0f));
  spare.set_euler({0.0f, start.yaw_degrees, 0.0f});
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
