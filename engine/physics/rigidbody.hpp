#pragma once
// A rigid body: gives the colliders on its object (and on children without a body of their own)
// mass, velocity and gravity. Kinematic bodies follow their object's transform and push dynamic
// bodies out of the way; freezing a car means making its body kinematic.
#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/physics/physics_world.hpp"

namespace rc {

class PhysicsWorld;

enum class ForceMode {
  force,            // continuous, newtons: acts during the next physics step only
  impulse,          // newton-seconds, changes the velocity at once
  acceleration,     // like force, ignoring mass (m/s^2)
  velocity_change,  // like impulse, ignoring mass (m/s)
};

// Axes a body may not move along or turn about.
enum RigidbodyConstraints : std::uint32_t {
  constraints_none = 0,
  freeze_position_x = 1u << 0,
  freeze_position_y = 1u << 1,
  freeze_position_z = 1u << 2,
  freeze_rotation_x = 1u << 3,
  freeze_rotation_y = 1u << 4,
  freeze_rotation_z = 1u << 5,
  freeze_position = freeze_position_x | freeze_position_y | freeze_position_z,
  freeze_rotation = freeze_rotation_x | freeze_rotation_y | freeze_rotation_z,
  freeze_all = freeze_position | freeze_rotation,
};

// What a body is made with: `add<Rigidbody>(RigidbodyDef{.mass = 1000.0f, .kinematic = true})`.
struct RigidbodyDef {
  float mass = 1.0f;
  bool kinematic = false;
  float drag = 0.0f;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  glm::vec3 center_of_mass{0.0f};
  std::uint32_t constraints = constraints_none;
};

class Rigidbody : public Clonable<Rigidbody> {
 public:
  // Settings, read by the world at every step.
  float mass = 1.0f;           // kg; a dynamic body needs more than 0
  float drag = 0.0f;           // linear damping, 1/s
  float angular_drag = 0.05f;  // angular damping, 1/s
  bool use_gravity = true;
  glm::vec3 center_of_mass{0.0f};  // local offset; a low one keeps a car on its wheels
  std::uint32_t constraints = constraints_none;

  // Called once when the body falls below the world's fall limit; without it the world logs the
  // fall and freezes the body so it does not fall forever.
  std::function<void(Rigidbody&)> on_fell_out;

  Rigidbody() = default;
  explicit Rigidbody(const RigidbodyDef& def)
      : mass(def.mass),
        drag(def.drag),
        angular_drag(def.angular_drag),
        use_gravity(def.use_gravity),
        center_of_mass(def.center_of_mass),
        constraints(def.constraints),
        kinematic_(def.kinematic) {}
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;
  std::string_view kind() const override { return "Rigidbody"; }
  const Readings& readings() const override;

  bool is_kinematic() const { return kinematic_; }
  // Kinematic: the body stops dead and follows its transform; back to dynamic it starts at rest.
  void set_kinematic(bool kinematic);

  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const;  // radians per second, world axes
  // Velocity of a world point carried by the body.
  glm::vec3 point_velocity(const glm::vec3& world_point) const;

  void add_force(const glm::vec3& f, ForceMode mode = ForceMode::force);
  void add_torque(const glm::vec3& t, ForceMode mode = ForceMode::force);

  // Moves the body and its object at once, with no sweep in between (a warp, a respawn).
  void teleport(const glm::vec3& position, const glm::quat& rotation, bool keep_velocity = false);
  bool in_world() const { return handle_ != nullptr; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  // The world's record, made now if the body is live but not yet synced; null when it is not.
  void* record() const;
  void complain(const char* what) const;
  PhysicsWorld* world_ = nullptr;
  void* handle_ = nullptr;  // the world's record of it while it is in the world
  bool kinematic_ = false;
  mutable bool complained_ = false;
};

}  // namespace rc
