// The menu's 3D backdrop: a round showroom with the three cars on a slowly turning platform,
// ceiling light strips, and the menu camera, which the garage lets the player orbit.
#include <cmath>

#include "content/car_paint.hpp"
#include "content/menu_parts.hpp"
#include "engine/engine.hpp"
#include "game/menu/RotateAroundCar.hpp"
#include "game/menu/gui.hpp"
#include "packages/orbit/orbit_camera.hpp"

namespace rc {

namespace {

// The shape of each showroom car (body box and wheels), in metres.
struct ShowroomCar {
  const char* name;
  float length, width, height, wheelbase, track, wheel_radius;
  int body_variant;
};
constexpr ShowroomCar showroom_cars[car_count] = {
    {"Car1", 4.1f, 1.80f, 1.40f, 2.55f, 1.55f, 0.33f, 0},
    {"Car2", 4.4f, 1.85f, 1.30f, 2.70f, 1.60f, 0.35f, 1},
    {"Car3", 4.6f, 1.95f, 1.20f, 2.80f, 1.68f, 0.36f, 2},
};

GameObject& build_showroom_car(Engine& engine, GameObject& parent, const ShowroomCar& spec,
                               const std::vector<std::shared_ptr<Material>>& body_materials) {
  GameObject& car = engine.create(spec.name, &parent);
  GameObject& body = engine.create("Body", &car);
  // The body shape spans the car's full height from the ground, the wheel arches included.
  body.local_position = {0.0f, spec.height * 0.5f, 0.0f};
  auto& body_mesh = body.add<MeshRenderer>(MeshDesc{MeshKind::car_body, {spec.width, spec.height, spec.length}, spec.body_variant});
  body_mesh.set_shared_material(body_materials.at(0));
  if (body_materials.size() > 1) {
    // The first car's second body material: its roof spoiler, painted with the body.
    GameObject& spoiler = engine.create("Spoiler", &car);
    spoiler.local_position = {0.0f, spec.height * 0.64f, -spec.length * 0.43f};
    auto& spoiler_mesh = spoiler.add<MeshRenderer>(MeshDesc{MeshKind::box, {spec.width * 0.9f, 0.08f, 0.35f}});
    spoiler_mesh.set_shared_material(body_materials.at(1));
  }
  const Material tyre{{0.08f, 0.08f, 0.09f, 1.0f}};
  const float x = spec.track * 0.5f;
  const float z = spec.wheelbase * 0.5f;
  const glm::vec3 wheel_at[4] = {{-x, spec.wheel_radius, z}, {x, spec.wheel_radius, z}, {-x, spec.wheel_radius, -z},
                                 {x, spec.wheel_radius, -z}};
  const char* wheel_names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int w = 0; w < 4; ++w) {
    GameObject& wheel = engine.create(wheel_names[w], &car);
    wheel.local_position = wheel_at[w];
    wheel.add<MeshRenderer>(MeshDesc{MeshKind::wheel, {0.26f, spec.wheel_radius * 2.0f, spec.wheel_radius * 2.0f}}, tyre);
  }
  return car;
}

void build_hall(Engine& engine) {
  Environment env;
  env.ambient = {0.42f, 0.44f, 0.50f};
  env.fog_color = {0.08f, 0.09f, 0.12f};
  env.fog_start = 25.0f;
  env.fog_end = 90.0f;
  env.sky_top = {0.06f, 0.07f, 0.10f};
  env.sky_horizon = {0.12f, 0.13f, 0.17f};
  engine.environment() = env;

  GameObject& sun = engine.create("Sun");
  sun.set_euler({55.0f, 35.0f, 0.0f});
  sun.add<Light>().intensity = 0.95f;

  GameObject& floor = engine.create("Floor");
  floor.tag = "Ground";
  floor.add<MeshRenderer>(MeshDesc{MeshKind::plane, {80.0f, 0.0f, 80.0f}},
                          Material{{0.30f, 0.31f, 0.34f, 1.0f}, TextureKind::concrete, {16.0f, 16.0f}});

  // A ring of wall panels with window bands, and light strips above the platform.
  constexpr int wall_panels = 16;
  constexpr float wall_radius = 17.0f;
  for (int k = 0; k < wall_panels; ++k) {
    const float angle = 360.0f * static_cast<float>(k) / wall_panels;
    const float rad = glm::radians(angle);
    GameObject& wall = engine.create("Wall" + std::to_string(k + 1));
    wall.local_position = {wall_radius * std::sin(rad), 3.5f, wall_radius * std::cos(rad)};
    wall.set_euler({0.0f, angle, 0.0f});
    wall.add<MeshRenderer>(MeshDesc{MeshKind::box, {6.9f, 7.0f, 0.4f}},
                           Material{{0.55f, 0.58f, 0.66f, 1.0f}, TextureKind::windows, {2.0f, 1.0f}});
  }
  for (int k = 0; k < 3; ++k) {
    GameObject& strip = engine.create("LightStrip" + std::to_string(k + 1));
    strip.local_position = {-4.0f + 4.0f * static_cast<float>(k), 6.5f, 0.0f};
    strip.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.35f, 0.12f, 9.0f}}, Material{{1.0f, 0.97f, 0.88f, 1.0f}, TextureKind::none, {1, 1}, 1.0f});
  }

  GameObject& platform = engine.create("Platform");
  platform.local_position = {0.0f, 0.06f, 0.0f};
  platform.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {7.0f, 0.12f, 7.0f}},
                             Material{{0.20f, 0.21f, 0.24f, 1.0f}, TextureKind::concrete, {3.0f, 3.0f}});
}

}  // namespace

void build_showroom(Engine& engine, gui& menu) {
  build_hall(engine);

  GameObject& center = engine.create("ShowroomCenter");
  center.local_position = {0.0f, 0.12f, 0.0f};

  // The cars stand on a turntable that circles (in place) about the showroom's centre.
  GameObject& turntable = engine.create("Turntable");
  turntable.local_position = center.local_position;
  turntable.set_euler({0.0f, 210.0f, 0.0f});
  auto& spin = turntable.add<RotateAroundCar>();
  spin.target = &center;
  spin.distance = 0.0f;

  // The run's materials: a colour applied here shows on the level cars and is still on after
  // a return to the menu.
  CarPaintShared& paint = car_paint(engine);
  menu.car_mat1 = paint.car1;
  menu.car_mat2 = paint.car2;
  menu.car_mat3 = paint.car3;
  menu.car_1 = paint_set(0);
  menu.car_2 = paint_set(1);
  menu.car_3 = paint_set(2);
  const std::vector<std::shared_ptr<Material>> materials[car_count] = {menu.car_mat1, {menu.car_mat2}, {menu.car_mat3}};
  menu.Car.clear();
  for (int c = 0; c < car_count; ++c) {
    GameObject& car = build_showroom_car(engine, turntable, showroom_cars[c], materials[c]);
    car.set_active(c == 0);
    menu.Car.emplace_back(&car);
  }

  // The camera's home, seen from the front left and a little above; the car sits right of the
  // screen's centre, clear of the menu's button column.
  GameObject& home = engine.create("CameraHome");
  home.local_position = {-6.5f, 3.0f, 7.5f};
  home.look_at({1.0f, -0.24f, 0.9f});
  menu.campPosition = &home;

  GameObject& cam = engine.create("Main Camera");
  cam.local_position = home.local_position;
  cam.local_rotation = home.local_rotation;
  Camera& camera = cam.add<Camera>();
  camera.field_of_view = 50.0f;
  camera.clear_color = {0.07f, 0.08f, 0.11f, 1.0f};
  auto& orbit = cam.add<OrbitCamera>();
  orbit.target = &center;
  orbit.min_distance = 5.0f;
  orbit.max_distance = 11.0f;
  orbit.set_enabled(false);  // only in the garage
  menu.cam = &camera;
}

}  // namespace rc
