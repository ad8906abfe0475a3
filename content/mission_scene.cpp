// "SampleScene 1", the rescue missions: one map for the ten levels, each level's objects under
// its root in "Levels" (all inactive; the manager wakes the chosen one), the start markers, the
// three cars, the chase camera, the level sound and horn, and the panels and HUD.
#include <algorithm>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "content/mission_objectives.hpp"
#include "content/menu_ui.hpp"
#include "content/mission_parts.hpp"
#include "content/scenes.hpp"
#include "content/world_parts.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "game/missions/GameManager.hpp"
#include "game/parking/ParkingControls.hpp"
#include "game/parking/breaklights.hpp"
#include "engine/physics/raycast_vehicle.hpp"  // VehicleController holds one by unique_ptr
#include "packages/vehicle/camera_clearance.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/drive_controls.hpp"
#include "packages/vehicle/speed_readout.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

AudioSource& sound(GameObject& holder, const std::string& clip, float length, bool loop = false) {
  AudioSource& s = holder.add<AudioSource>();
  s.clip = {clip, length};
  s.loop = loop;
  return s;
}

}  // namespace

void build_mission_scene(Engine& engine) {
  const auto view_blocks = build_city(engine);  // with its sky, sun and fog

  GameObject& holder = engine.create("GameManager");
  GameManager& gm = holder.add<GameManager>();
  AudioSource& music = sound(holder, "music", 30.0f, true);
  music.play_on_awake = true;
  gm.source = &music;
  gm.hornn = &sound(holder, "horn", 1.2f, true);
  gm.Fadeinclip = timed_clip("fadein", fadein_seconds);

  const MissionCars cars = build_mission_cars(engine);
  for (GameObject* car : cars.objects) gm.Cars.emplace_back(car);
  gm.lights = cars.brake_lights[0];
  gm.lights_3 = cars.brake_lights[1];
  gm.lights_2 = cars.brake_lights[2];
  GameObject& brakes = engine.create("BrakeLights");
  breaklights& lamps = brakes.add<breaklights>();
  lamps.lights = cars.brake_lights[0];
  lamps.lights_3 = cars.brake_lights[1];
  lamps.lights_2 = cars.brake_lights[2];

  // The camera and controls follow the car the garage chose.
  const int chosen = std::clamp(engine.prefs().get_int(key::Cars), 0, car_count - 1);
  GameObject& player = *cars.objects[static_cast<std::size_t>(chosen)];
  VehicleController& vehicle = player.need<VehicleController>();
  GameObject& rig = engine.create("PlayerCam");
  ChaseCamera& chase = rig.add<ChaseCamera>(player);
  chase.distance = 7.5f;
  chase.height = 3.0f;
  rig.add<Camera>().field_of_view = 60.0f;
  // After the follow camera: lamp posts, walls, crowns and banners between the car and the camera
  // draw it in.
  CameraClearance& clearance = rig.add<CameraClearance>();
  clearance.target = &player;
  clearance.layer_mask = 1 << city::scenery_layer;
  clearance.view_blocks = view_blocks;

  GameObject& positions = engine.create("positions");
  GameObject& levels_root = engine.create("Levels");
  GameObject& car_controls = engine.create("CarControls");
  const MissionSceneRefs refs{.manager = &gm, .player = &player, .player_cam = &rig, .car_controls = &car_controls};
  const auto& levels = mission_levels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    GameObject& marker = engine.create("Start " + std::to_string(number), &positions);
    const CityPlace start = city_place(levels[i].start);
    marker.set_position(start.position + glm::vec3(0.0f, 0.05f, 0.0f));
    marker.set_euler({0.0f, start.yaw_degrees, 0.0f});
    gm.positions.emplace_back(&marker);
    gm.Levels.emplace_back(&build_mission_level(engine, levels_root, number, levels[i], refs));
  }

  GameObject& drive = build_drive_controls(engine, vehicle, nullptr, "drive_Canvas");
  gm.drive_Canvas = &drive;
  // As in the lot: city streets are driven by the dial too.
  build_speed_readout(drive, vehicle, at({0.5f, 1.0f}, {0.0f, -22.0f}, {230.0f, 72.0f}));
  // The widgets in a group of their own: a level hides the group to take the car away for a
  // while (the fire stop's hose), and the pause panel's Resume, which shows drive_Canvas again,
  // cannot hand the car back.
  GameObject& widgets = ui_group(engine, drive, "Controls");
  const std::vector<GameObject*> parts(drive.children().begin(), drive.children().end());
  for (GameObject* part : parts)
    if (part != &widgets) part->set_parent(&widgets, false);
  vehicle.driving_controls = &widgets;
  GameObject* start_button = widgets.child("StartButton");
  gm.StartButton = start_button;
  build_mission_ui(engine, gm);
  build_world(engine, {.manager = &gm, .player = &player, .player_cam = &rig});
  build_mission_objectives(engine, gm, refs);

  // The held and keyboard controls of a level work the same in both modes.
  ParkingControls& controls = car_controls.add<ParkingControls>();
  controls.manager = &gm;
  controls.brake_lights = &lamps;
  controls.pause_button = gm.hud_Canvas->child("Pause")->get<Button>();
  controls.resume_button = gm.pause_Panel->child("Card/Resume")->get<Button>();
  controls.horn_button = gm.hud_Canvas->child("Horn")->get<Button>();
  for (GameObject* car : cars.objects) controls.cars.emplace_back(car->get<VehicleController>());
  controls.confirm_buttons.emplace_back(controls.resume_button);
  controls.confirm_buttons.emplace_back(gm.Instruction_Panel->child("Card/Next")->get<Button>());
  controls.confirm_buttons.emplace_back(gm.CompletePanel->child("Card/Next")->get<Button>());
  controls.confirm_buttons.emplace_back(gm.FailPanel->child("Card/Restart")->get<Button>());
}

}  // namespace rc
