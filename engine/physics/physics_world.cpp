#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

Proxy* proxy_of(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

namespace {

// A manifold point this close counts as touching, so a body resting on the ground does not
// flicker between enter and exit.
constexpr float touch_distance = 0.005f;
constexpr float pose_epsilon = 1e-4f;
constexpr float min_extent = 0.01f;
constexpr float max_ray = 1.0e4f;
constexpr float large_box_half = 50.0f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool finite(const btTransform& t) {
  return finite(to_glm(t.getOrigin())) && finite(to_glm(t.getRotation()));
}

std::string text(const glm::vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(to_bt(q), to_bt(p)); }

bool moved(const Proxy& p, const glm::vec3& pos, const glm::quat& rot) {
  if (!p.have_last) return true;
  const glm::vec3 d = pos - p.last_position;
  if (glm::dot(d, d) > pose_epsilon * pose_epsilon) return true;
  return std::abs(glm::dot(rot, p.last_rotation)) < 1.0f - 1e-7f;
}

// Damping per second in Bullet's form, from a drag rate: v *= (1 - d)^dt = exp(-drag dt).
float damping_from_drag(float drag) {
  if (!(drag > 0.0f) || !std::isfinite(drag)) return 0.0f;
  return std::min(1.0f - std::exp(-drag), 0.999f);
}

}  // namespace

class FilterCallback : public btOverlapFilterCallback {
 public:
  explicit FilterCallback(const PhysicsWorld::Impl& impl) : impl_(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = proxy_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxy_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && impl_.pair_allowed(*a, *b);
  }

 private:
  const PhysicsWorld::Impl& impl_;
};

// ---------------------------------------------------------------------------------------------
// World set-up.

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Static scenery is asleep and moved by hand (updateSingleAabb); only moving things pay for
  // their bounding boxes every step.
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<FilterCallback>(*this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  matrix.fill(all_layers);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& p : bodies) {
    for (RaycastVehicle* v : p->vehicles) world->removeAction(static_cast<btActionInterface*>(v->action()));
    if (p->in_world) world->removeRigidBody(static_cast<btRigidBody*>(p->object.get()));
    for (Collider* c : p->colliders) c->proxy_ = nullptr, c->body_ = nullptr, c->world_ = nullptr;
    if (p->rb) p->rb->handle_ = nullptr, p->rb->world_ = nullptr;
  }
  for (auto& p : fixed) {
    if (p->in_world) world->removeCollisionObject(p->object.get());
    for (Collider* c : p->colliders) c->proxy_ = nullptr, c->body_ = nullptr, c->world_ = nullptr;
  }
  for (Collider* c : dirty_colliders) c->world_ = nullptr;
  for (Rigidbody* rb : dirty_bodies) rb->world_ = nullptr;
  bodies.clear();
  fixed.clear();
  world.reset();
}

Log& PhysicsWorld::Impl::log() const { return owner.engine().log(); }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  if (PhysicsWorld* w = engine.system<PhysicsWorld>()) return *w;
  return engine.add_system(std::make_unique<PhysicsWorld>(engine));
}

glm::vec3 PhysicsWorld::gravity() const { return to_glm(impl_->world->getGravity()); }
void PhysicsWorld::set_gravity(const glm::vec3& g) {
  if (!finite(g)) {
    engine_->log().warning("physics: gravity " + text(g) + " is not finite; kept as it was");
    return;
  }
  impl_->world->setGravity(to_bt(g));
  for (auto& p : impl_->bodies) {
    auto* b = static_cast<btRigidBody*>(p->object.get());
    if (p->rb && p->rb->use_gravity) b->setGravity(to_bt(g));
  }
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    engine_->log().warning("physics: layer pair " + std::to_string(a) + "/" + std::to_string(b) + " is outside 0..31");
    return;
  }
  auto set = [&](int x, int y) {
    if (collide) {
      impl_->matrix[static_cast<std::size_t>(x)] |= 1u << y;
    } else {
      impl_->matrix[static_cast<std::size_t>(x)] &= ~(1u << y);
    }
  };
  set(a, b);
  set(b, a);
  impl_->matrix_changed = true;
}

bool PhysicsWorld::layers_collide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->matrix[static_cast<std::size_t>(a)] >> b) & 1u;
}

bool PhysicsWorld::Impl::pair_allowed(const Proxy& a, const Proxy& b) const {
  const int la = std::clamp(a.layer, 0, 31);
  const int lb = std::clamp(b.layer, 0, 31);
  if (!((matrix[static_cast<std::size_t>(la)] >> lb) & 1u)) return false;
  // Scenery never touches scenery, and a body never touches its own triggers.
  if (!a.rb && !b.rb) return false;
  if (a.rb && a.rb == b.rb) return false;
  const bool trigger = a.kind == Proxy::Kind::trigger || b.kind == Proxy::Kind::trigger;
  if (trigger) return true;
  // Solid pairs matter only when one side can be pushed.
  const bool a_dynamic = a.kind == Proxy::Kind::body && !a.rb->is_kinematic();
  const bool b_dynamic = b.kind == Proxy::Kind::body && !b.rb->is_kinematic();
  return a_dynamic || b_dynamic;
}

// ---------------------------------------------------------------------------------------------
// Structure: which collider lives where.

void PhysicsWorld::Impl::mark(Collider& c) {
  c.world_ = &owner;
  if (std::find(dirty_colliders.begin(), dirty_colliders.end(), &c) == dirty_colliders.end())
    dirty_colliders.push_back(&c);
}

void PhysicsWorld::Impl::mark(Rigidbody& rb) {
  rb.world_ = &owner;
  if (std::find(dirty_bodies.begin(), dirty_bodies.end(), &rb) == dirty_bodies.end()) dirty_bodies.push_back(&rb);
}

Rigidbody* PhysicsWorld::Impl::body_for(const Collider& c) const {
  for (GameObject* o = &c.object(); o; o = o->parent()) {
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->live()) return rb;
  }
  return nullptr;
}

Proxy& PhysicsWorld::Impl::ensure_record(Rigidbody& rb) {
  rb.world_ = &owner;
  if (rb.handle_) return *static_cast<Proxy*>(rb.handle_);
  auto p = std::make_unique<Proxy>();
  p->kind = Proxy::Kind::body;
  p->rb = &rb;
  p->source = &rb.object();
  p->source_watch = rb.object().life();
  p->layer = rb.object().layer;
  p->shape = std::make_unique<btCompoundShape>();
  p->compound = true;
  p->motion = std::make_unique<btDefaultMotionState>();
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, p->motion.get(), p->shape.get(), btVector3(1, 1, 1));
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(p.get());
  p->object = std::move(body);
  rb.handle_ = p.get();
  bodies.push_back(std::move(p));
  return *bodies.back();
}

void PhysicsWorld::Impl::add_to_world(Proxy& p) {
  if (p.in_world) return;
  const int group = 1 << std::clamp(p.layer, 0, 31);
  if (p.kind == Proxy::Kind::body) {
    world->addRigidBody(static_cast<btRigidBody*>(p.object.get()), group, -1);
    for (RaycastVehicle* v : p.vehicles) world->addAction(static_cast<btActionInterface*>(v->action()));
  } else {
    world->addCollisionObject(p.object.get(), group, -1);
  }
  p.in_world = true;
}

void PhysicsWorld::Impl::remove_from_world(Proxy& p) {
  if (!p.in_world) return;
  if (p.kind == Proxy::Kind::body) {
    for (RaycastVehicle* v : p.vehicles) world->removeAction(static_cast<btActionInterface*>(v->action()));
    world->removeRigidBody(static_cast<btRigidBody*>(p.object.get()));
  } else {
    world->removeCollisionObject(p.object.get());
  }
  p.in_world = false;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::make_shape(Collider& c, const glm::vec3& raw_scale, Proxy& owner_proxy) {
  const ShapeDesc d = c.shape();
  const std::string who = std::string(c.kind()) + " on '" + c.object().path() + "'";
  glm::vec3 s = glm::abs(raw_scale);
  if (!finite(s) || s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f) {
    log().warning(who + ": object scale " + text(raw_scale) + " is degenerate; using scale 1");
    s = glm::vec3(1.0f);
  }
  auto positive = [&](float v, const char* what) {
    if (v > 0.0f && std::isfinite(v)) return v;
    log().warning(who + ": " + what + " " + std::to_string(v) + " is not a positive size; using " + std::to_string(min_extent));
    return min_extent;
  };
  auto thin_margin = [](btCollisionShape& shape, float smallest_half) {
    shape.setMargin(std::min(0.04f, std::max(0.001f, 0.2f * smallest_half)));
  };
  switch (d.kind) {
    case ShapeDesc::Kind::box: {
      glm::vec3 size = d.size;
      size.x = positive(size.x, "size x");
      size.y = positive(size.y, "size y");
      size.z = positive(size.z, "size z");
      const glm::vec3 half = size * s * 0.5f;
      // Rays against a convex box lose precision once it is a few hundred metres across (the
      // wheels fall through a big ground slab), so large static boxes become twelve triangles.
      if (owner_proxy.kind == Proxy::Kind::fixed && std::max({half.x, half.y, half.z}) > large_box_half) {
        owner_proxy.mesh_vertices.clear();
        for (int i = 0; i < 8; ++i)
          owner_proxy.mesh_vertices.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        owner_proxy.mesh_indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        owner_proxy.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
            12, owner_proxy.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)), 8,
            reinterpret_cast<btScalar*>(owner_proxy.mesh_vertices.data()), static_cast<int>(sizeof(btVector3)));
        return std::make_unique<btBvhTriangleMeshShape>(owner_proxy.mesh_array.get(), true);
      }
      auto box = std::make_unique<btBoxShape>(to_bt(half));
      thin_margin(*box, std::min({half.x, half.y, half.z}));
      return box;
    }
    case ShapeDesc::Kind::sphere: {
      const float r = positive(d.size.x, "radius") * std::max({s.x, s.y, s.z});
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeDesc::Kind::capsule:
    case ShapeDesc::Kind::cylinder: {
      const int axis = std::clamp(d.axis, 0, 2);
      const float axial = s[axis];
      const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = positive(d.size.x, "radius") * radial;
      const float h = positive(d.size.y, "height") * axial;
      if (d.kind == ShapeDesc::Kind::capsule) {
        const float mid = std::max(h - 2.0f * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, mid);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, mid);
        return std::make_unique<btCapsuleShape>(r, mid);
      }
      std::unique_ptr<btCollisionShape> cyl;
      if (axis == 0) {
        cyl = std::make_unique<btCylinderShapeX>(btVector3(h * 0.5f, r, r));
      } else if (axis == 2) {
        cyl = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h * 0.5f));
      } else {
        cyl = std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r));
      }
      thin_margin(*cyl, std::min(r, h * 0.5f));
      return cyl;
    }
    case ShapeDesc::Kind::mesh: {
      auto* mc = dynamic_cast<MeshCollider*>(&c);
      const TriangleMesh* mesh = mc ? mc->mesh.get() : nullptr;
      if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
        log().warning(who + ": the mesh has no triangles; left out of the world");
        return nullptr;
      }
      owner_proxy.mesh_vertices.clear();
      owner_proxy.mesh_indices.clear();
      owner_proxy.mesh_vertices.reserve(mesh->vertices.size());
      for (const glm::vec3& v : mesh->vertices) owner_proxy.mesh_vertices.push_back(to_bt(v * raw_scale));
      std::size_t dropped = 0;
      for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const std::uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
        const std::size_t n = mesh->vertices.size();
        if (i0 >= n || i1 >= n || i2 >= n || !finite(mesh->vertices[i0]) || !finite(mesh->vertices[i1]) ||
            !finite(mesh->vertices[i2])) {
          ++dropped;
          continue;
        }
        owner_proxy.mesh_indices.push_back(static_cast<int>(i0));
        owner_proxy.mesh_indices.push_back(static_cast<int>(i1));
        owner_proxy.mesh_indices.push_back(static_cast<int>(i2));
      }
      if (dropped) log().warning(who + ": " + std::to_string(dropped) + " triangles with bad indices or points left out");
      if (owner_proxy.mesh_indices.empty()) {
        log().warning(who + ": no usable triangles; left out of the world");
        return nullptr;
      }
      owner_proxy.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(owner_proxy.mesh_indices.size() / 3), owner_proxy.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(owner_proxy.mesh_vertices.size()), reinterpret_cast<btScalar*>(owner_proxy.mesh_vertices.data()),
          static_cast<int>(sizeof(btVector3)));
      return std::make_unique<btBvhTriangleMeshShape>(owner_proxy.mesh_array.get(), true);
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::build_fixed_shape(Proxy& p, Collider& c) {
  const bool was_in = p.in_world;
  remove_from_world(p);
  const glm::vec3 scale = c.object().lossy_scale();
  p.shape = make_shape(c, scale, p);
  glm::vec3 center = c.center;
  if (!finite(center)) {
    log().warning(std::string(c.kind()) + " on '" + c.object().path() + "': center " + text(center) + " is not finite; using 0");
    center = glm::vec3(0.0f);
  }
  p.offset = btTransform(btQuaternion::getIdentity(), to_bt(center * scale));
  p.have_last = false;
  if (!p.shape) return;
  p.object->setCollisionShape(p.shape.get());
  p.object->setFriction(c.material.friction);
  p.object->setRestitution(std::clamp(c.material.bounciness, 0.0f, 1.0f));
  glm::vec3 pos;
  glm::quat rot;
  world_pose(c.object(), pos, rot);
  if (!finite(pos) || !finite(rot)) {
    log().warning(std::string(c.kind()) + " on '" + c.object().path() + "': position " + text(pos) +
                  " is not finite; placed at the origin");
    pos = glm::vec3(0.0f);
    rot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    c.object().set_position(pos);
    c.object().set_rotation(rot);
  }
  p.object->setWorldTransform(pose(pos, rot) * p.offset);
  p.last_position = pos;
  p.last_rotation = rot;
  p.have_last = true;
  (void)was_in;
  add_to_world(p);
}

void PhysicsWorld::Impl::attach_fixed(Collider& c, Rigidbody* rides_on) {
  auto p = std::make_unique<Proxy>();
  p->kind = c.is_trigger ? Proxy::Kind::trigger : Proxy::Kind::fixed;
  p->rb = rides_on;
  p->source = &c.object();
  p->source_watch = c.object().life();
  p->layer = c.object().layer;
  p->colliders.push_back(&c);
  p->object = std::make_unique<btCollisionObject>();
  p->object->setUserPointer(p.get());
  if (c.is_trigger) {
    p->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Triggers stay awake so a body resting inside one keeps overlapping it.
    p->object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    p->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    p->object->setActivationState(ISLAND_SLEEPING);
  }
  c.proxy_ = p.get();
  c.body_ = nullptr;
  c.world_ = &owner;
  if (!c.serial_) c.serial_ = next_serial++;
  Proxy& ref = *p;
  fixed.push_back(std::move(p));
  build_fixed_shape(ref, c);
}

void PhysicsWorld::Impl::drop_pairs_of(Collider& c) {
  std::vector<Pair> kept;
  kept.reserve(pairs.size());
  for (const Pair& pr : pairs) {
    if (pr.ca != &c && pr.cb != &c) {
      kept.push_back(pr);
      continue;
    }
    if (!pr.entered) continue;
    PhysicsEvent e;
    e.kind = PhysicsEvent::Kind::exit;
    e.key = pr.key;
    e.trigger = pr.trigger;
    e.needs_pair = false;
    e.a = side_of(*pr.ca);
    e.b = side_of(*pr.cb);
    e.point = pr.point;
    e.normal = pr.normal;
    events.push_back(std::move(e));
  }
  pairs.swap(kept);
}

void PhysicsWorld::Impl::detach(Collider& c) {
  if (!c.proxy_) return;
  drop_pairs_of(c);
  Proxy* p = static_cast<Proxy*>(c.proxy_);
  if (p->kind == Proxy::Kind::body) {
    std::erase(p->colliders, &c);
    p->shape_dirty = true;
    // Until the rebuild, a contact on this child must not name the departed collider.
    for (Collider*& cc : p->child_colliders)
      if (cc == &c) cc = nullptr;
  } else {
    remove_from_world(*p);
    std::erase_if(fixed, [&](const std::unique_ptr<Proxy>& f) { return f.get() == p; });
  }
  c.proxy_ = nullptr;
  c.body_ = nullptr;
}

void PhysicsWorld::Impl::forget(Collider& c) {
  detach(c);
  std::erase(dirty_colliders, &c);
}

void PhysicsWorld::Impl::forget(Rigidbody& rb) {
  std::erase(dirty_bodies, &rb);
  if (!rb.handle_) return;
  Proxy* p = static_cast<Proxy*>(rb.handle_);
  for (Collider* c : std::vector<Collider*>(p->colliders)) {
    detach(*c);
    mark(*c);  // may ride on another body, or become scenery
  }
  for (auto& fp : fixed)
    if (fp->rb == &rb) {
      fp->rb = nullptr;
      for (Collider* c : fp->colliders) mark(*c);
    }
  remove_from_world(*p);
  for (RaycastVehicle* v : p->vehicles) v->chassis_gone();
  rb.handle_ = nullptr;
  std::erase_if(bodies, [&](const std::unique_ptr<Proxy>& b) { return b.get() == p; });
}

void PhysicsWorld::Impl::rebuild_body(Proxy& p) {
  Rigidbody& rb = *p.rb;
  auto* body = static_cast<btRigidBody*>(p.object.get());
  const bool was_in = p.in_world;
  remove_from_world(p);
  p.shape_dirty = false;

  std::sort(p.colliders.begin(), p.colliders.end(), [](Collider* a, Collider* b) { return a->serial_ < b->serial_; });
  GameObject& go = rb.object();
  glm::vec3 com = rb.center_of_mass;
  if (!finite(com)) {
    log().warning("Rigidbody on '" + go.path() + "': center of mass " + text(com) + " is not finite; using 0");
    com = glm::vec3(0.0f);
  }
  p.com = com;
  p.offset = btTransform(btQuaternion::getIdentity(), to_bt(com));
  const btTransform body_from_object = p.offset.inverse();
  const btTransform object_world_inv = pose(go.position(), go.rotation()).inverse();

  std::vector<std::pair<btTransform, std::unique_ptr<btCollisionShape>>> parts;
  std::vector<Collider*> part_colliders;
  for (Collider* c : p.colliders) {
    if (c->shape().kind == ShapeDesc::Kind::mesh) {
      log().warning("MeshCollider on '" + c->object().path() + "': a mesh cannot move with a rigid body; left out");
      continue;
    }
    GameObject& co = c->object();
    const glm::vec3 scale = co.lossy_scale();
    auto shape = make_shape(*c, scale, p);
    if (!shape) continue;
    glm::vec3 center = finite(c->center) ? c->center : glm::vec3(0.0f);
    const btTransform in_object = object_world_inv * pose(co.position(), co.rotation()) *
                                  btTransform(btQuaternion::getIdentity(), to_bt(center * glm::abs(scale)));
    parts.emplace_back(body_from_object * in_object, std::move(shape));
    part_colliders.push_back(c);
  }

  p.child_shapes.clear();
  p.child_colliders = part_colliders;
  const bool single = parts.size() == 1 && parts[0].first.getOrigin().length2() < 1e-12f &&
                      std::abs(parts[0].first.getRotation().getW()) > 1.0f - 1e-7f;
  if (single) {
    p.shape = std::move(parts[0].second);
    p.compound = false;
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (auto& [t, s] : parts) {
      compound->addChildShape(t, s.get());
      p.child_shapes.push_back(std::move(s));
    }
    p.shape = std::move(compound);
    p.compound = true;
  }
  body->setCollisionShape(p.shape.get());
  if (!part_colliders.empty()) {
    body->setFriction(part_colliders[0]->material.friction);
    body->setRestitution(std::clamp(part_colliders[0]->material.bounciness, 0.0f, 1.0f));
  }

  // Place the body where its object is.
  glm::vec3 pos;
  glm::quat rot;
  world_pose(go, pos, rot);
  if (!finite(pos) || !finite(rot)) {
    log().warning("Rigidbody on '" + go.path() + "': position " + text(pos) + " is not finite; placed at the origin");
    pos = glm::vec3(0.0f);
    rot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    go.set_position(pos);
    go.set_rotation(rot);
  }
  const btTransform t = pose(pos, rot) * p.offset;
  body->setWorldTransform(t);
  body->setInterpolationWorldTransform(t);
  p.motion->setWorldTransform(t);
  p.last_position = pos;
  p.last_rotation = rot;
  p.have_last = true;

  apply_body_settings(p, true);
  (void)was_in;
  if (rb.live()) add_to_world(p);
}

void PhysicsWorld::Impl::apply_body_settings(Proxy& p, bool force) {
  Rigidbody& rb = *p.rb;
  auto* body = static_cast<btRigidBody*>(p.object.get());
  const bool kinematic = rb.is_kinematic();
  float mass = rb.mass;
  if (!kinematic && !(mass > 0.0f && std::isfinite(mass))) {
    if (!p.reported_bad_mass) {
      log().warning("Rigidbody on '" + rb.object().path() + "': mass " + std::to_string(mass) +
                    " is not positive for a dynamic body; using 1 kg");
      p.reported_bad_mass = true;
    }
    mass = 1.0f;
  }
  const bool kind_changed = kinematic != p.applied_kinematic;
  if (force || kind_changed || mass != p.applied_mass) {
    const bool was_in = p.in_world;
    if (kind_changed && was_in) remove_from_world(p);
    int flags = body->getCollisionFlags();
    if (kinematic) {
      body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setMassProps(0.0f, btVector3(0, 0, 0));
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      btVector3 inertia(0, 0, 0);
      p.shape->calculateLocalInertia(mass, inertia);
      if (!std::isfinite(inertia.x()) || !std::isfinite(inertia.y()) || !std::isfinite(inertia.z()))
        inertia = btVector3(mass, mass, mass);
      body->setMassProps(mass, inertia);
      if (body->getActivationState() == DISABLE_DEACTIVATION && p.vehicles.empty()) {
        body->forceActivationState(ACTIVE_TAG);
      }
      body->activate(true);
    }
    body->updateInertiaTensor();
    if (kind_changed) {
      // Frozen or released, the body starts from rest.
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->clearForces();
      const btTransform t = body->getWorldTransform();
      p.motion->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
    }
    p.applied_mass = mass;
    p.applied_kinematic = kinematic;
    if (kind_changed && was_in) add_to_world(p);
  }
  if (force || rb.drag != p.applied_drag || rb.angular_drag != p.applied_angular_drag) {
    body->setDamping(damping_from_drag(rb.drag), damping_from_drag(rb.angular_drag));
    p.applied_drag = rb.drag;
    p.applied_angular_drag = rb.angular_drag;
  }
  const int gravity = rb.use_gravity ? 1 : 0;
  if (force || gravity != p.applied_gravity) {
    int flags = body->getFlags();
    if (gravity) {
      body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(world->getGravity());
    } else {
      body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    p.applied_gravity = gravity;
  }
  if (force || rb.constraints != p.applied_constraints) {
    const std::uint32_t c = rb.constraints;
    body->setLinearFactor(btVector3(c & freeze_position_x ? 0.0f : 1.0f, c & freeze_position_y ? 0.0f : 1.0f,
                                    c & freeze_position_z ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3(c & freeze_rotation_x ? 0.0f : 1.0f, c & freeze_rotation_y ? 0.0f : 1.0f,
                                     c & freeze_rotation_z ? 0.0f : 1.0f));
    p.applied_constraints = c;
  }
  if (!force && finite(rb.center_of_mass) && rb.center_of_mass != p.com) p.shape_dirty = true;
}

void PhysicsWorld::Impl::sync_structure() {
  if (dirty_bodies.empty() && dirty_colliders.empty()) return;
  std::vector<Rigidbody*> rbs;
  rbs.swap(dirty_bodies);
  for (Rigidbody* rb : rbs) {
    if (rb->live()) {
      ensure_record(*rb).shape_dirty = true;
      // Colliders below it may now ride on it.
      std::vector<Collider*> below;
      rb->object().get_all_in_children(below, false);
      for (Collider* c : below) mark(*c);
    } else if (rb->handle_) {
      Proxy& p = *static_cast<Proxy*>(rb->handle_);
      for (Collider* c : std::vector<Collider*>(p.colliders)) {
        detach(*c);
        mark(*c);
      }
      for (auto& fp : fixed)
        if (fp->rb == rb)
          for (Collider* c : fp->colliders) mark(*c);
      remove_from_world(p);
    }
  }
  std::vector<Collider*> cols;
  cols.swap(dirty_colliders);
  for (Collider* c : cols) {
    if (!c->live()) {
      detach(*c);
      continue;
    }
    Rigidbody* rb = body_for(*c);
    Proxy* current = static_cast<Proxy*>(c->proxy_);
    if (c->is_trigger) {
      if (current && current->kind == Proxy::Kind::trigger && current->rb == rb) {
        build_fixed_shape(*current, *c);
        continue;
      }
      detach(*c);
      attach_fixed(*c, rb);
    } else if (rb) {
      if (current && current->kind == Proxy::Kind::body && c->body_ == rb) {
        current->shape_dirty = true;
        continue;
      }
      detach(*c);
      Proxy& p = ensure_record(*rb);
      if (!c->serial_) c->serial_ = next_serial++;
      p.colliders.push_back(c);
      p.shape_dirty = true;
      c->proxy_ = &p;
      c->body_ = rb;
      c->world_ = &owner;
    } else {
      if (current && current->kind == Proxy::Kind::fixed) {
        build_fixed_shape(*current, *c);
        continue;
      }
      detach(*c);
      attach_fixed(*c, nullptr);
    }
  }
  for (auto& p : bodies)
    if (p->rb->live() && (p->shape_dirty || !p->in_world)) rebuild_body(*p);
}

void PhysicsWorld::sync() { impl_->sync_structure(); }

// ---------------------------------------------------------------------------------------------
// Stepping.

void PhysicsWorld::Impl::pre_step() {
  if (matrix_changed) {
    matrix_changed = false;
    // Re-adding makes the broadphase ask the filter again for every pair.
    for (auto& p : bodies)
      if (p->in_world) remove_from_world(*p), add_to_world(*p);
    for (auto& p : fixed)
      if (p->in_world) remove_from_world(*p), add_to_world(*p);
  }
  for (auto& pp : bodies) {
    Proxy& p = *pp;
    if (!p.in_world) continue;
    GameObject& go = *p.source;
    if (go.layer != p.layer) {
      p.layer = go.layer;
      remove_from_world(p);
      add_to_world(p);
    }
    apply_body_settings(p, false);
    if (p.shape_dirty) rebuild_body(p);
    auto* body = static_cast<btRigidBody*>(p.object.get());
    glm::vec3 pos;
    glm::quat rot;
    world_pose(go, pos, rot);
    if (!finite(pos) || !finite(rot)) {
      log().warning("Rigidbody on '" + go.path() + "': position " + text(pos) + " is not finite; put back at " +
                    text(p.last_position));
      go.set_position(p.last_position);
      go.set_rotation(p.last_rotation);
      continue;
    }
    p.pre_linear = to_glm(body->getLinearVelocity());
    p.pre_angular = to_glm(body->getAngularVelocity());
    p.pre_com = to_glm(body->getCenterOfMassPosition());
    if (p.rb->is_kinematic()) {
      if (moved(p, pos, rot)) {
        p.motion->setWorldTransform(pose(pos, rot) * p.offset);
        p.last_position = pos;
        p.last_rotation = rot;
      }
    } else if (moved(p, pos, rot)) {
      // A script moved the object: the body jumps there, keeping its velocity.
      const btTransform t = pose(pos, rot) * p.offset;
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      p.motion->setWorldTransform(t);
      body->activate(true);
      p.last_position = pos;
      p.last_rotation = rot;
    }
  }
  for (auto& pp : fixed) {
    Proxy& p = *pp;
    if (!p.in_world) continue;
    GameObject& go = *p.source;
    if (go.layer != p.layer) {
      p.layer = go.layer;
      remove_from_world(p);
      add_to_world(p);
    }
    glm::vec3 pos;
    glm::quat rot;
    world_pose(go, pos, rot);
    if (!moved(p, pos, rot)) continue;
    if (!finite(pos) || !finite(rot)) {
      log().warning(std::string(p.colliders[0]->kind()) + " on '" + go.path() + "': position " + text(pos) +
                    " is not finite; put back at " + text(p.last_position));
      go.set_position(p.last_position);
      go.set_rotation(p.last_rotation);
      continue;
    }
    p.object->setWorldTransform(pose(pos, rot) * p.offset);
    world->updateSingleAabb(p.object.get());
    p.last_position = pos;
    p.last_rotation = rot;
  }
}

void PhysicsWorld::Impl::post_step() {
  const float limit = owner.fall_limit;
  for (auto& pp : bodies) {
    Proxy& p = *pp;
    if (!p.in_world || p.rb->is_kinematic()) continue;
    auto* body = static_cast<btRigidBody*>(p.object.get());
    if (!body->isActive()) continue;
    const btTransform& t = body->getWorldTransform();
    if (!finite(t) || !finite(to_glm(body->getLinearVelocity())) || !finite(to_glm(body->getAngularVelocity()))) {
      log().warning("Rigidbody on '" + p.source->path() + "': the simulation went out of range; put back at " +
                    text(p.last_position) + " at rest");
      const btTransform back = pose(p.last_position, p.last_rotation) * p.offset;
      body->setWorldTransform(back);
      body->setInterpolationWorldTransform(back);
      p.motion->setWorldTransform(back);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->clearForces();
      continue;
    }
    const btTransform obj = t * p.offset.inverse();
    GameObject& go = *p.source;
    go.set_position(to_glm(obj.getOrigin()));
    go.set_rotation(glm::normalize(to_glm(obj.getRotation())));
    world_pose(go, p.last_position, p.last_rotation);
    if (p.last_position.y < limit) {
      if (!p.fell_out) {
        p.fell_out = true;
        fallen.emplace_back(go.life(), p.rb);
      }
    } else {
      p.fell_out = false;
    }
  }
}

void PhysicsWorld::Impl::report_falls() {
  std::vector<std::pair<LifeWatch, Rigidbody*>> list;
  list.swap(fallen);
  for (auto& [watch, rb] : list) {
    if (watch.expired() || !rb->live()) continue;
    if (rb->on_fell_out || owner.on_body_fell_out) {
      if (rb->on_fell_out) {
        try {
          rb->on_fell_out(*rb);
        } catch (const std::exception& e) {
          log().error("Rigidbody fell-out hook on '" + rb->object().path() + "': " + e.what());
        }
      }
      if (!watch.expired() && owner.on_body_fell_out) {
        try {
          owner.on_body_fell_out(*rb);
        } catch (const std::exception& e) {
          log().error("physics fell-out hook on '" + rb->object().path() + "': " + e.what());
        }
      }
    } else {
      log().warning("Rigidbody on '" + rb->object().path() + "' fell below the world (" + text(rb->object().position()) +
                    "); frozen");
      rb->set_kinematic(true);
    }
  }
}

Collider* PhysicsWorld::Impl::collider_at(const Proxy& p, int child) const {
  if (p.kind != Proxy::Kind::body) return p.colliders.empty() ? nullptr : p.colliders[0];
  if (p.child_colliders.empty()) return nullptr;
  if (!p.compound || child < 0 || static_cast<std::size_t>(child) >= p.child_colliders.size()) return p.child_colliders[0];
  return p.child_colliders[static_cast<std::size_t>(child)];
}

EventSide PhysicsWorld::Impl::side_of(Collider& c) const {
  EventSide s;
  s.object = &c.object();
  s.watch = c.object().life();
  const Proxy* p = static_cast<const Proxy*>(c.proxy_);
  Rigidbody* rb = c.body_ ? c.body_ : (p ? p->rb : nullptr);
  s.rb = rb;
  if (rb && &rb->object() != s.object) {
    s.body_object = &rb->object();
    s.body_watch = rb->object().life();
  }
  return s;
}

void PhysicsWorld::Impl::collect_pairs() {
  auto body_velocity = [](const Rigidbody* rb, const glm::vec3& at, bool before_step) {
    if (!rb || !rb->handle_) return glm::vec3(0.0f);
    const Proxy* p = static_cast<const Proxy*>(rb->handle_);
    if (!before_step) return rb->point_velocity(at);
    return p->pre_linear + glm::cross(p->pre_angular, at - p->pre_com);
  };
  scratch.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const Proxy* pa = proxy_of(m->getBody0());
    const Proxy* pb = proxy_of(m->getBody1());
    if (!pa || !pb || !pa->in_world || !pb->in_world) continue;
    const bool trigger = pa->kind == Proxy::Kind::trigger || pb->kind == Proxy::Kind::trigger;
    if (!trigger) {
      const bool a_dyn = pa->kind == Proxy::Kind::body && !pa->rb->is_kinematic();
      const bool b_dyn = pb->kind == Proxy::Kind::body && !pb->rb->is_kinematic();
      if (!a_dyn && !b_dyn) continue;
    }
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > (trigger ? 0.0f : touch_distance)) continue;
      Collider* ca = collider_at(*pa, pt.m_index0);
      Collider* cb = collider_at(*pb, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      Pair pr;
      pr.trigger = trigger;
      pr.point = (to_glm(pt.getPositionWorldOnA()) + to_glm(pt.getPositionWorldOnB())) * 0.5f;
      pr.normal = to_glm(pt.m_normalWorldOnB);  // from b toward a
      pr.impulse = pt.getAppliedImpulse();
      if (ca->serial_ > cb->serial_) {
        std::swap(ca, cb);
        pr.normal = -pr.normal;
      }
      pr.ca = ca;
      pr.cb = cb;
      pr.key = {ca->serial_, cb->serial_};
      scratch.push_back(pr);
    }
  }
  std::sort(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // One entry per collider pair: the first point, the summed impulse.
  std::size_t out = 0;
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    if (out > 0 && scratch[out - 1].key == scratch[i].key) {
      scratch[out - 1].impulse += scratch[i].impulse;
      continue;
    }
    scratch[out++] = scratch[i];
  }
  scratch.resize(out);

  auto make_event = [&](PhysicsEvent::Kind kind, const Pair& pr, bool needs_pair) {
    PhysicsEvent e;
    e.kind = kind;
    e.key = pr.key;
    e.trigger = pr.trigger;
    e.needs_pair = needs_pair;
    e.a = side_of(*pr.ca);
    e.b = side_of(*pr.cb);
    e.point = pr.point;
    e.normal = pr.normal;
    e.impulse = pr.impulse;
    if (!pr.trigger) {
      const bool before = kind == PhysicsEvent::Kind::enter;
      e.relative_velocity = body_velocity(e.b.rb, pr.point, before) - body_velocity(e.a.rb, pr.point, before);
    }
    events.push_back(std::move(e));
  };

  std::vector<Pair> next;
  next.reserve(scratch.size());
  std::size_t i = 0, j = 0;
  int contacts = 0, triggers = 0;
  while (i < pairs.size() || j < scratch.size()) {
    if (j >= scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
      if (pairs[i].entered) make_event(PhysicsEvent::Kind::exit, pairs[i], false);
      ++i;
    } else if (i >= pairs.size() || scratch[j].key < pairs[i].key) {
      make_event(PhysicsEvent::Kind::enter, scratch[j], true);
      next.push_back(scratch[j]);
      ++j;
    } else {
      Pair cur = scratch[j];
      cur.entered = pairs[i].entered;
      make_event(cur.entered ? PhysicsEvent::Kind::stay : PhysicsEvent::Kind::enter, cur, true);
      next.push_back(cur);
      ++i;
      ++j;
    }
  }
  for (const Pair& p : next) (p.trigger ? triggers : contacts)++;
  pairs.swap(next);
  stats.contact_pairs = contacts;
  stats.trigger_pairs = triggers;
}

namespace {
// The script hooks of each event kind, in the order of PhysicsEvent::Kind.
struct EventHooks {
  const char* trigger_name;
  void (Component::*trigger)(GameObject&);
  const char* contact_name;
  void (Component::*contact)(const Collision&);
};
constexpr EventHooks event_hooks[] = {
    {"on_trigger_enter", &Component::on_trigger_enter, "on_collision_enter", &Component::on_collision_enter},
    {"on_trigger_stay", &Component::on_trigger_stay, "on_collision_stay", &Component::on_collision_stay},
    {"on_trigger_exit", &Component::on_trigger_exit, "on_collision_exit", &Component::on_collision_exit},
};
}  // namespace

void PhysicsWorld::Impl::deliver(const PhysicsEvent& e, bool to_a) {
  const EventSide& self = to_a ? e.a : e.b;
  const EventSide& other = to_a ? e.b : e.a;
  if (other.watch.expired()) return;
  GameObject* targets[2] = {self.watch.expired() ? nullptr : self.object,
                            self.body_object && !self.body_watch.expired() ? self.body_object : nullptr};
  const LifeWatch* watches[2] = {&self.watch, &self.body_watch};
  Engine& engine = owner.engine();
  for (int t = 0; t < 2; ++t) {
    GameObject* target = targets[t];
    if (!target || watches[t]->expired() || !target->active_in_hierarchy()) continue;
    GameObject& o = *other.object;
    const Collision col{o, e.point, to_a ? e.normal : -e.normal, to_a ? e.relative_velocity : -e.relative_velocity, e.impulse};
    const auto& comps = target->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (!c->live()) continue;
      const EventHooks& h = event_hooks[static_cast<int>(e.kind)];
      if (e.trigger) {
        engine.call_hook(*c, h.trigger_name, [&] { (c->*h.trigger)(o); });
      } else {
        engine.call_hook(*c, h.contact_name, [&] { (c->*h.contact)(col); });
      }
      if (watches[t]->expired() || other.watch.expired() || !target->active_in_hierarchy()) break;
    }
    if (other.watch.expired()) return;
  }
}

void PhysicsWorld::Impl::dispatch() {
  if (dispatching) return;  // a handler stepping the world again: the outer loop sends these
  dispatching = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PhysicsEvent e = events[i];  // copied: handlers may queue more
    if (e.needs_pair) {
      auto it = std::lower_bound(pairs.begin(), pairs.end(), e.key, [](const Pair& p, const PairKey& k) { return p.key < k; });
      if (it == pairs.end() || !(it->key == e.key)) continue;  // torn down by an earlier handler
      if (e.kind == PhysicsEvent::Kind::enter) it->entered = true;
    }
    deliver(e, true);
    deliver(e, false);
  }
  events.clear();
  dispatching = false;
}

void PhysicsWorld::fixed_step(float dt) {
  const auto start = std::chrono::steady_clock::now();
  Impl& w = *impl_;
  w.sync_structure();
  w.pre_step();
  w.world->stepSimulation(dt, 0, dt);
  w.post_step();
  w.collect_pairs();
  w.report_falls();
  w.dispatch();
  // Handlers' own work is counted too; with no listeners this is the layer's whole cost.
  w.stats.last_step_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsWorld::scene_unloaded() {
  // Every scene object has left by now; whatever is still queued names the dead.
  impl_->events.clear();
  impl_->fallen.clear();
}

PhysicsStats PhysicsWorld::stats() const {
  PhysicsStats s = impl_->stats;
  s.bodies = 0;
  for (auto& p : impl_->bodies)
    if (p->in_world) ++s.bodies;
  s.static_colliders = 0;
  s.triggers = 0;
  for (auto& p : impl_->fixed) {
    if (!p->in_world) continue;
    (p->kind == Proxy::Kind::trigger ? s.triggers : s.static_colliders)++;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Ray casts.

namespace {
class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Proxy* p = proxy_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!p || !p->in_world) return false;
    if (!((mask_ >> std::clamp(p->layer, 0, 31)) & 1u)) return false;
    return triggers_ || p->kind != Proxy::Kind::trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  int child = -1;

 private:
  std::uint32_t mask_;
  bool triggers_;
};
}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                            std::uint32_t layer_mask, TriggerQuery triggers) {
  if (!finite(origin) || !finite(direction)) return std::nullopt;
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(max_distance > 0.0f)) return std::nullopt;
  impl_->sync_structure();
  const float dist = std::min(max_distance, max_ray);
  const glm::vec3 dir = direction / len;
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * dist);
  RayCallback cb(from, to, layer_mask, triggers == TriggerQuery::hit);
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const Proxy* p = proxy_of(cb.m_collisionObject);
  if (!p) return std::nullopt;
  Collider* c = impl_->collider_at(*p, cb.child);
  if (!c) return std::nullopt;
  RayHit hit;
  hit.point = to_glm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(to_glm(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = c;
  hit.object = &c->object();
  hit.rigidbody = c->attached_rigidbody();
  return hit;
}

}  // namespace rc
