/*
 * Assembles a car as one parent object holding the box collider, rigid body and controller, with
 * the body and wheels as child objects that carry only meshes, the wheels being handed to the
 * controller.
 */
#include "packages/vehicle/car_builder.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

GameObject& build_car(Engine& engine, const CarTuning& t, const std::string& name, GameObject* parent, const CarLook& look) {
  GameObject& car = engine.create(name, parent);
  car.add<BoxCollider>(glm::vec3(t.width, t.body_height, t.length), glm::vec3(0.0f, t.body_center_y(), 0.0f));
  car.add<Rigidbody>(RigidbodyDef{.mass = t.mass});
  VehicleController& controller = car.add<VehicleController>(t);

  GameObject& body = engine.create("Body", &car);
  // Same centre and size as the collider on the parent, so the drawn body and the collision box
  // coincide; change both together.
  body.local_position = {0.0f, t.body_center_y(), 0.0f};
  body.add<MeshRenderer>(MeshDesc{MeshKind::car_body, {t.width, t.body_height, t.length}, look.body_variant}, Material{look.color});

  const char* names[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
  const float x = t.track * 0.5f;
  const float z = t.wheelbase * 0.5f;
  // Left is negative x and front is positive z; a track of 1.6 puts the wheels at x = -0.8 and
  // 0.8. Centres sit one radius up, so the tyres' lowest points are level with the car's origin.
  const glm::vec3 spots[4] = {{-x, t.wheel_radius, z}, {x, t.wheel_radius, z}, {-x, t.wheel_radius, -z}, {x, t.wheel_radius, -z}};
  for (int i = 0; i < 4; ++i) {
    GameObject& w = engine.create(names[i], &car);
    w.local_position = spots[i];
    w.add<MeshRenderer>(MeshDesc{MeshKind::wheel, {0.24f, t.wheel_radius * 2.0f, t.wheel_radius * 2.0f}},
                        Material{{0.08f, 0.08f, 0.09f, 1.0f}});
    controller.wheel_models.emplace_back(w);
  }
  return car;
}

}  // namespace rc
