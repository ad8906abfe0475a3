#pragma once
// Colliders: the shapes the physics world sees on an object. A solid collider on an object with
// a Rigidbody (or below one in the hierarchy) moves with that body; without one it is static
// scenery. A trigger never pushes anything: it only reports what overlaps it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/physics/physics_world.hpp"

namespace rc {

class PhysicsWorld;
class Rigidbody;

struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;  // 0..1
};

// What a collider asks the world to build, in the object's local units (before scale).
struct ShapeDesc {
  enum class Kind { box, sphere, capsule, cylinder, mesh } kind = Kind::box;
  glm::vec3 size{1.0f};  // box: full extents; sphere: x = radius; capsule/cylinder: x = radius, y = height
  int axis = 1;          // capsule/cylinder: 0 = x, 1 = y, 2 = z
};

// Triangles for a static mesh collider; shared between copies of an object.
struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};  // offset from the object's origin, local units
  bool is_trigger = false;
  PhysicsMaterial material;

  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  std::string_view kind() const override { return "Collider"; }
  const Readings& readings() const override;
  bool is_kind(std::string_view name) const override { return name == "Collider" || kind() == name; }
  virtual ShapeDesc shape() const = 0;

  // The body this collider moves with (its own object's or an ancestor's), or nullptr when it is
  // static scenery or not in the world.
  Rigidbody* attached_rigidbody() const;
  bool in_world() const { return proxy_ != nullptr; }
  // Rebuilds the shape after a size, center or trigger change made while it is in the world.
  void refresh();

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  PhysicsWorld* world_ = nullptr;
  void* proxy_ = nullptr;      // the world's record of it while it is in the world
  std::uint64_t serial_ = 0;   // first-registration order: the order its events are sent in
  Rigidbody* body_ = nullptr;  // the body whose compound holds it
};

class BoxCollider : public Clonable<BoxCollider, Collider> {
 public:
  glm::vec3 size{1.0f};
  BoxCollider() = default;
  explicit BoxCollider(glm::vec3 s, glm::vec3 c = glm::vec3(0.0f)) : size(s) { center = c; }
  std::string_view kind() const override { return "BoxCollider"; }
  ShapeDesc shape() const override { return {ShapeDesc::Kind::box, size, 1}; }
};

class SphereCollider : public Clonable<SphereCollider, Collider> {
 public:
  float radius = 0.5f;
  SphereCollider() = default;
  explicit SphereCollider(float r, glm::vec3 c = glm::vec3(0.0f)) : radius(r) { center = c; }
  std::string_view kind() const override { return "SphereCollider"; }
  ShapeDesc shape() const override { return {ShapeDesc::Kind::sphere, {radius, radius, radius}, 1}; }
};

// Height is the full length, caps included (at least two radii).
class CapsuleCollider : public Clonable<CapsuleCollider, Collider> {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = x, 1 = y, 2 = z
  CapsuleCollider() = default;
  CapsuleCollider(float r, float h, glm::vec3 c = glm::vec3(0.0f)) : radius(r), height(h) { center = c; }
  std::string_view kind() const override { return "CapsuleCollider"; }
  ShapeDesc shape() const override { return {ShapeDesc::Kind::capsule, {radius, height, 0.0f}, direction}; }
};

class CylinderCollider : public Clonable<CylinderCollider, Collider> {
 public:
  float radius = 0.5f;
  float height = 1.0f;
  int direction = 1;
  CylinderCollider() = default;
  CylinderCollider(float r, float h, glm::vec3 c = glm::vec3(0.0f)) : radius(r), height(h) { center = c; }
  std::string_view kind() const override { return "CylinderCollider"; }
  ShapeDesc shape() const override { return {ShapeDesc::Kind::cylinder, {radius, height, 0.0f}, direction}; }
};

// A static triangle mesh (roads, terrain). On a dynamic body it is left out with a log line:
// concave moving shapes are not supported.
class MeshCollider : public Clonable<MeshCollider, Collider> {
 public:
  std::shared_ptr<const TriangleMesh> mesh;
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const TriangleMesh> m) : mesh(std::move(m)) {}
  std::string_view kind() const override { return "MeshCollider"; }
  ShapeDesc shape() const override { return {ShapeDesc::Kind::mesh, glm::vec3(1.0f), 1}; }
};

}  // namespace rc
