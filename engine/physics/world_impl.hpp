#pragma once
// Internal: the Bullet side of the physics world. Included only by this folder's sources.
//   to_bt, to_glm, finite, text, pose   conversions and checks shared by every part
//   world_pose                          an object's world pose without matrices
//   Proxy                               our record of one Bullet collision object
//   Pair, PhysicsEvent                  touching pairs and the events they raise
//   FilterCallback                      the broadphase asks the layer matrix
//   PhysicsWorld::Impl                  the world's state; physics_world.cpp says which file
//                                       holds which of its parts
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace rc {

inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool finite(const btTransform& t) { return finite(to_glm(t.getOrigin())) && finite(to_glm(t.getRotation())); }

inline std::string text(const glm::vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

inline btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(to_bt(q), to_bt(p)); }

// An object's world position and rotation by composing the local transforms up the chain: the
// same result as GameObject::position()/rotation() at a fraction of the cost of the matrices,
// which matters when hundreds of static colliders are checked every step.
inline void world_pose(const GameObject& o, glm::vec3& pos, glm::quat& rot) {
  pos = o.local_position;
  rot = o.local_rotation;
  for (const GameObject* a = o.parent(); a; a = a->parent()) {
    pos = a->local_position + a->local_rotation * (a->local_scale * pos);
    rot = a->local_rotation * rot;
  }
}

// Our record of one Bullet collision object: a rigid body with the solid colliders that move with
// it, or one static collider, or one trigger.
struct Proxy {
  enum class Kind { body, fixed, trigger };
  Kind kind = Kind::fixed;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  std::unique_ptr<btCollisionShape> shape;    // top-level shape (compound or single)
  std::vector<std::unique_ptr<btCollisionShape>> child_shapes;
  std::vector<btVector3> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
  bool compound = false;

  std::vector<Collider*> colliders;  // body: the solid colliders that ride on it; otherwise one
  std::vector<Collider*> child_colliders;  // body: the collider of each compound child
  Rigidbody* rb = nullptr;           // body: its owner; trigger: the body it rides on, if any
  GameObject* source = nullptr;      // whose transform it follows
  LifeWatch source_watch;
  int layer = 0;
  bool in_world = false;
  bool shape_dirty = true;
  btTransform offset = btTransform::getIdentity();  // object frame -> collision object frame

  // The pose last exchanged with the object, to notice scripts moving it.
  glm::vec3 last_position{0.0f};
  glm::quat last_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool have_last = false;
  bool reported_bad_pose = false;
  // Scenery, and the local pose its object had at the last check: scenery rarely moves, and
  // comparing these is far cheaper than working out its world pose every step.
  struct Seen {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    const GameObject* parent = nullptr;
    bool valid = false;
  } seen;

  // Bodies only.
  std::unique_ptr<btDefaultMotionState> motion;
  glm::vec3 com{0.0f};
  float applied_mass = -1.0f;
  float applied_drag = -1.0f;
  float applied_angular_drag = -1.0f;
  int applied_gravity = -1;
  std::uint32_t applied_constraints = 0xffffffffu;
  bool applied_kinematic = false;
  bool fell_out = false;
  // Velocities before the last step: an enter reports how fast things closed, not the rest
  // the solver left them at.
  glm::vec3 pre_linear{0.0f};
  glm::vec3 pre_angular{0.0f};
  glm::vec3 pre_com{0.0f};
  bool reported_bad_mass = false;
  std::vector<RaycastVehicle*> vehicles;
};

struct PairKey {
  std::uint64_t a = 0, b = 0;  // collider serials, a < b
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct EventSide {
  GameObject* object = nullptr;  // the collider's object
  LifeWatch watch;
  GameObject* body_object = nullptr;  // its rigid body's object, when that is another object
  LifeWatch body_watch;
  Rigidbody* rb = nullptr;
};

struct Pair {
  PairKey key;
  Collider* ca = nullptr;  // serial key.a
  Collider* cb = nullptr;
  bool trigger = false;
  bool events = true;  // solid contacts report only when a dynamic body takes part
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // toward a
  float impulse = 0.0f;
  glm::vec3 relative_velocity{0.0f};  // of b relative to a
  bool entered = false;  // its enter event has gone out
};

struct PhysicsEvent {
  enum class Kind { enter, stay, exit } kind = Kind::enter;
  PairKey key;
  bool trigger = false;
  bool needs_pair = true;  // enter and stay are skipped once the pair has been torn down
  EventSide a, b;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 relative_velocity{0.0f};  // of b relative to a
  float impulse = 0.0f;
};


class FilterCallback : public btOverlapFilterCallback {
 public:
  explicit FilterCallback(const PhysicsWorld::Impl& impl) : impl_(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const PhysicsWorld::Impl& impl_;
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<FilterCallback> filter;

  std::array<std::uint32_t, 32> matrix{};  // bit b of matrix[a]: layers a and b touch
  bool matrix_changed = false;

  std::vector<std::unique_ptr<Proxy>> bodies;  // every body record, in or out of the world
  std::vector<std::unique_ptr<Proxy>> fixed;   // static colliders and triggers
  std::vector<Collider*> dirty_colliders;
  std::vector<Rigidbody*> dirty_bodies;
  std::uint64_t next_serial = 1;

  std::vector<Pair> pairs;  // touching after the last step, sorted by key
  std::vector<Pair> scratch;
  std::vector<PhysicsEvent> events;
  bool dispatching = false;
  PhysicsStats stats;

  // Structure.
  void mark(Collider& c);
  void mark(Rigidbody& rb);
  void forget(Collider& c);
  void forget(Rigidbody& rb);
  void sync_structure();
  Proxy& ensure_record(Rigidbody& rb);
  Rigidbody* body_for(const Collider& c) const;
  void attach_fixed(Collider& c, Rigidbody* rides_on);
  void build_fixed_shape(Proxy& p, Collider& c);
  void detach(Collider& c);
  void forget_wheel_hits_on(const Proxy& gone);
  void rebuild_body(Proxy& p);
  void add_to_world(Proxy& p);
  void remove_from_world(Proxy& p);
  void apply_body_settings(Proxy& p, bool force);
  std::unique_ptr<btCollisionShape> make_shape(Collider& c, const glm::vec3& scale, Proxy& owner);
  void drop_pairs_of(Collider& c);

  // Stepping.
  void pre_step();
  void post_step();
  void report_falls();
  std::vector<std::pair<LifeWatch, Rigidbody*>> fallen;
  // The local transforms of the ancestors of scenery at the last step, to tell whether any of
  // them moved since (see Proxy::seen).
  struct AncestorSeen {
    glm::vec3 position{0.0f}, scale{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    const GameObject* parent = nullptr;
    std::uint64_t step = 0;
    bool moved = true;
  };
  std::unordered_map<const GameObject*, AncestorSeen> ancestors_seen;
  std::uint64_t step_count = 0;
  bool ancestors_moved(const GameObject* parent);
  void collect_pairs();
  void dispatch();
  void deliver(const PhysicsEvent& e, bool to_a);

  EventSide side_of(Collider& c) const;
  bool pair_allowed(const Proxy& a, const Proxy& b) const;
  Collider* collider_at(const Proxy& p, int child) const;
  Log& log() const;
};

Proxy* proxy_of(const btCollisionObject* o);

}  // namespace rc
