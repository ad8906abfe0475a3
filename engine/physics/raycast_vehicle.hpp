#pragma once
// A raycast vehicle: a chassis body held up by one suspension ray per wheel, with engine force,
// brakes and steering per wheel. The driving model (pedals, gears, steering feel) is the vehicle
// package's; this is only the physics of the wheels.
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_world.hpp"

namespace rc {

class GameObject;
class PhysicsWorld;
class Rigidbody;

struct VehicleDef {
  float suspension_stiffness = 30.0f;     // per unit of chassis mass
  float suspension_compression = 2.4f;    // damping while compressing
  float suspension_relaxation = 3.0f;     // damping while extending
  float max_suspension_travel = 0.3f;     // metres
  float max_suspension_force = 30000.0f;  // newtons per wheel
  float friction_slip = 1.4f;             // tyre grip (friction coefficient)
  float roll_influence = 0.1f;            // 0: side forces at the centre of mass (no roll)
};

struct WheelDef {
  glm::vec3 connection{0.0f};  // where the suspension meets the chassis, chassis-local
  float radius = 0.35f;
  float suspension_rest = 0.3f;  // rest length of the suspension
  bool front = false;
};

struct WheelState {
  bool in_contact = false;
  glm::vec3 contact_point{0.0f};
  glm::vec3 contact_normal{0.0f, 1.0f, 0.0f};
  GameObject* ground = nullptr;  // what the wheel stands on
  float suspension_length = 0.0f;
  float skid = 1.0f;      // 1 = full grip, less while sliding
  float rotation = 0.0f;  // radians, for the wheel model
  float steering = 0.0f;  // radians
  glm::vec3 position{0.0f};  // wheel centre, world
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

class RaycastVehicle {
 public:
  ~RaycastVehicle();
  RaycastVehicle(const RaycastVehicle&) = delete;
  RaycastVehicle& operator=(const RaycastVehicle&) = delete;

  int add_wheel(const WheelDef& wheel);
  int wheel_count() const;
  void set_engine_force(int wheel, float newtons);
  void set_brake(int wheel, float newtons);
  void set_steering(int wheel, float radians);
  void set_grip(int wheel, float friction);  // a handbrake slides the tail by lowering it
  WheelState wheel(int index) const;
  float forward_speed() const;  // m/s along the chassis forward (+Z), negative in reverse
  Rigidbody& chassis() const { return *chassis_; }
  bool valid() const;  // false once the chassis is gone

  struct Impl;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  void* action() const;  // the Bullet action, for the world
  void chassis_gone();
  void forget_hits_on(const void* collision_object);  // it is about to be freed
  RaycastVehicle(PhysicsWorld& world, Rigidbody& chassis, const VehicleDef& def);
  PhysicsWorld* world_;
  Rigidbody* chassis_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rc
