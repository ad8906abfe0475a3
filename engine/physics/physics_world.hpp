#pragma once
// The physics world: steps rigid bodies on Bullet at the engine's fixed step, keeps the objects'
// transforms and the bodies in step, and sends trigger and contact events to the scripts of both
// objects on the main thread after each step, in a stable order (registration order of the
// colliders), collecting them first so a handler may destroy or deactivate anything.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/system.hpp"

namespace rc {

class Collider;
class Engine;
class GameObject;
class RaycastVehicle;
class Rigidbody;
struct VehicleDef;

// Layers are GameObject::layer, 0..31. Rays skip this one unless asked for it.
constexpr int layer_ignore_raycast = 2;
constexpr std::uint32_t all_layers = 0xffffffffu;
constexpr std::uint32_t default_ray_layers = all_layers & ~(1u << layer_ignore_raycast);

enum class TriggerQuery { ignore, hit };

struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  GameObject* object = nullptr;     // the collider's object
  Rigidbody* rigidbody = nullptr;   // the body it moves with, if any
};

struct PhysicsStats {
  int bodies = 0;            // rigid bodies in the world
  int static_colliders = 0;
  int triggers = 0;
  int contact_pairs = 0;     // touching pairs after the last step
  int trigger_pairs = 0;
  double last_step_ms = 0.0;  // the whole last fixed_step, events included
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's world, added to it on first use.
  static PhysicsWorld& of(Engine& engine);

  Engine& engine() const { return *engine_; }

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);

  // The collision matrix: which layers touch (and trigger) each other. All pairs do by default.
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  // The nearest hit along the ray within max_distance, on the layers of layer_mask. Sees the
  // bodies where the last step left them, and colliders enabled since then.
  std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float max_distance = std::numeric_limits<float>::infinity(),
                                std::uint32_t layer_mask = default_ray_layers,
                                TriggerQuery triggers = TriggerQuery::ignore);

  // A body whose object sinks below this height is reported (Rigidbody::on_fell_out, then this).
  float fall_limit = -100.0f;
  std::function<void(Rigidbody&)> on_body_fell_out;

  // A raycast vehicle on a body: the wheels are rays from the chassis, as in an arcade racer.
  std::unique_ptr<RaycastVehicle> create_vehicle(Rigidbody& chassis, const VehicleDef& def);

  // Applies pending collider and body changes now (normally done at the start of each step).
  void sync();
  PhysicsStats stats() const;

  // EngineSystem
  void fixed_step(float dt) override;
  void scene_unloaded() override;

  struct Impl;  // Bullet lives behind this

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class RaycastVehicle;
  Engine* engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rc
