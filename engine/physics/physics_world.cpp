// The physics world, one engine system over Bullet. What lives where in this folder:
//   physics_world.cpp   set-up and tear-down, gravity, the fixed step in its order, stats
//   world_filter.cpp    layers, the collision matrix and the broadphase filter
//   world_shapes.cpp    Bullet shapes from collider descriptions, static and trigger records
//   world_records.cpp   which collider rides on which body: records, attach, detach, rebuild
//   world_sync.cpp      poses exchanged with objects around each step, falls below the world
//   world_contacts.cpp  touching pairs step to step, their events and delivery to scripts
//   world_queries.cpp   ray casts
#include <chrono>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

Proxy* proxy_of(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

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

void PhysicsWorld::sync() { impl_->sync_structure(); }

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
  impl_->ancestors_seen.clear();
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

}  // namespace rc
