// Body records: which collider rides on which rigid body, kept in step with the scene.
//   mark, forget          queue a change, or drop a component leaving for good
//   ensure_record         a body's record, made on first use
//   add/remove_from_world in and out of Bullet's world with the layer's group
//   detach                a collider leaves its record (exit events for its pairs)
//   rebuild_body          a body's compound shape from the colliders riding on it
//   apply_body_settings   mass, kinematic switch, drag, gravity, constraints
//   sync_structure        every queued change applied, before a step or a query
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

namespace {

// Damping per second in Bullet's form, from a drag rate: v *= (1 - d)^dt = exp(-drag dt).
float damping_from_drag(float drag) {
  // Negative, zero, NaN and infinite drag all mean no damping.
  if (!(drag > 0.0f) || !std::isfinite(drag)) return 0.0f;
  // Drag 1 gives 1 - e^-1, about 0.632, so 37% of the speed is left after a second. Drag 10 would
  // give 0.99995 and is capped at 0.999.
  return std::min(1.0f - std::exp(-drag), 0.999f);
}

}  // namespace

// Only queues the collider; sync_structure() does the work later. The search keeps the queue free
// of duplicates. The queue holds raw pointers, so a collider must pass through forget() before it
// is destroyed.
void PhysicsWorld::Impl::mark(Collider& c) {
  c.world_ = &owner;
  if (std::find(dirty_colliders.begin(), dirty_colliders.end(), &c) == dirty_colliders.end())
    dirty_colliders.push_back(&c);
}

void PhysicsWorld::Impl::mark(Rigidbody& rb) {
  rb.world_ = &owner;
  if (std::find(dirty_bodies.begin(), dirty_bodies.end(), &rb) == dirty_bodies.end()) dirty_bodies.push_back(&rb);
}

// Climbs from the collider's own object towards the root, and the nearest live body wins. A body
// that is not live is passed over, so its colliders can ride on one further up.
Rigidbody* PhysicsWorld::Impl::body_for(const Collider& c) const {
  for (GameObject* o = &c.object(); o; o = o->parent()) {
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->live()) return rb;
  }
  return nullptr;
}

// Creates the record with an empty compound shape and a provisional mass of 1; rebuild_body()
// replaces both before the body enters the world. The record lives on the heap, so the pointers
// kept in handle_ and in Bullet's user pointer stay valid when the bodies vector grows.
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

// Does nothing if the record is already in, so callers need not check. Bullet takes the group only
// on insertion, which is why a layer change has to remove and re-add the object.
void PhysicsWorld::Impl::add_to_world(Proxy& p) {
  if (p.in_world) return;
  // Layer 5 becomes group 32. The mask of -1 accepts all groups, so this call itself excludes no
  // layer pair.
  const int group = 1 << std::clamp(p.layer, 0, 31);
  if (p.kind == Proxy::Kind::body) {
    world->addRigidBody(static_cast<btRigidBody*>(p.object.get()), group, -1);
    // Vehicle actions enter and leave together with their chassis, so none is stepped while its
    // body is out of the world.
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

// A wheel's last hit is asked for between steps (what a wheel stands on), so it must not
// outlive the object it names.
void PhysicsWorld::Impl::forget_wheel_hits_on(const Proxy& gone) {
  for (const auto& b : bodies)
    for (RaycastVehicle* v : b->vehicles) v->forget_hits_on(gone.object.get());
}

// Takes a collider off its record; harmless when it has none. A body's record outlives the loss of
// its colliders and is only flagged for a rebuild, while a fixed or trigger record belongs to this
// one collider and is destroyed with it.
void PhysicsWorld::Impl::detach(Collider& c) {
  if (!c.proxy_) return;
  // Runs first, while the collider still points at its record.
  drop_pairs_of(c);
  Proxy* p = static_cast<Proxy*>(c.proxy_);
  if (p->kind == Proxy::Kind::body) {
    std::erase(p->colliders, &c);
    p->shape_dirty = true;
    // Until the rebuild, a contact on this child must not name the departed collider.
    for (Collider*& cc : p->child_colliders)
      if (cc == &c) cc = nullptr;
  } else {
    // Bullet and the wheels hold plain pointers to the object, so both must let go before erase_if
    // frees it.
    remove_from_world(*p);
    forget_wheel_hits_on(*p);
    std::erase_if(fixed, [&](const std::unique_ptr<Proxy>& f) { return f.get() == p; });
  }
  c.proxy_ = nullptr;
  c.body_ = nullptr;
}

// Detaching alone is not enough: a pointer left in the queue would be followed by the next
// sync_structure().
void PhysicsWorld::Impl::forget(Collider& c) {
  detach(c);
  std::erase(dirty_colliders, &c);
}

// Drops a body for good. Its colliders go back into the queue to find a new home, and the record
// is freed last because the steps before it still use it.
void PhysicsWorld::Impl::forget(Rigidbody& rb) {
  std::erase(dirty_bodies, &rb);
  if (!rb.handle_) return;
  Proxy* p = static_cast<Proxy*>(rb.handle_);
  // Iterates over a copy, since detach() erases from p->colliders.
  for (Collider* c : std::vector<Collider*>(p->colliders)) {
    detach(*c);
    mark(*c);  // may ride on another body, or become scenery
  }
  // Triggers below the body name it in their own records. They are cut loose here and queued, so
  // that sync_structure() can look for another body above them.
  for (auto& fp : fixed)
    if (fp->rb == &rb) {
      fp->rb = nullptr;
      for (Collider* c : fp->colliders) mark(*c);
    }
  remove_from_world(*p);
  for (RaycastVehicle* v : p->vehicles) v->chassis_gone();
  forget_wheel_hits_on(*p);
  rb.handle_ = nullptr;
  std::erase_if(bodies, [&](const std::unique_ptr<Proxy>& b) { return b.get() == p; });
}

void PhysicsWorld::Impl::rebuild_body(Proxy& p) {
  Rigidbody& rb = *p.rb;
  auto* body = static_cast<btRigidBody*>(p.object.get());
  const bool was_in = p.in_world;
  // Out of the world first, so Bullet drops its cached pairs while the old shape still exists.
  remove_from_world(p);
  p.shape_dirty = false;

  // Serials are given on first attachment and kept, so child order, and with it the collider that
  // supplies friction, does not depend on the order of re-attachment.
  std::sort(p.colliders.begin(), p.colliders.end(), [](Collider* a, Collider* b) { return a->serial_ < b->serial_; });
  GameObject& go = rb.object();
  glm::vec3 com = rb.center_of_mass;
  if (!finite(com)) {
    log().warning("Rigidbody on '" + go.path() + "': center of mass " + text(com) + " is not finite; using 0");
    com = glm::vec3(0.0f);
  }
  p.com = com;
  p.offset = btTransform(btQuaternion::getIdentity(), to_bt(com));
  // A child's place is offset inverse * object inverse * collider pose * center. With center of
  // mass (0,-0.5,0), a collider centred on the same object lands at (0,0.5,0) in the body's frame.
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
  // Entry i names the collider of compound child i. Colliders left out above are in neither list,
  // so the indices stay aligned.
  p.child_colliders = part_colliders;
  // A lone, unrotated shape at the body's origin needs no compound. A center of mass of (0,0.5,0)
  // moves it to (0,-0.5,0), squared length 0.25, and the compound is used.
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
  // Bullet holds one friction and one restitution per body, so the first collider speaks for the
  // whole compound.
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
  // The interpolation transform and motion state are set along with the body, or Bullet would
  // blend from or report the old pose.
  body->setInterpolationWorldTransform(t);
  p.motion->setWorldTransform(t);
  // Recorded so that moved() does not take this placement for a script's move.
  p.last_position = pos;
  p.last_rotation = rot;
  p.have_last = true;

  // Forced, because a new shape changes the inertia even when no setting differs.
  apply_body_settings(p, true);
  (void)was_in;
  if (rb.live()) add_to_world(p);
}

// Compares the component's public settings with the applied values and passes on only differences;
// force passes on everything. pre_step() calls it for each body in the world, so a script can
// change a field without calling mark().
void PhysicsWorld::Impl::apply_body_settings(Proxy& p, bool force) {
  Rigidbody& rb = *p.rb;
  auto* body = static_cast<btRigidBody*>(p.object.get());
  const bool kinematic = rb.is_kinematic();
  float mass = rb.mass;
  if (!kinematic && !(mass > 0.0f && std::isfinite(mass))) {
    if (!p.reported_bad_mass) {
      log().warning("Rigidbody on '" + rb.object().path() + "': mass " + std::to_string(mass) +
                    " is not positive for a dynamic body; using 1 kg");
      // Logged once per record, as this runs every step.
      p.reported_bad_mass = true;
    }
    mass = 1.0f;
  }
  const bool kind_changed = kinematic != p.applied_kinematic;
  if (force || kind_changed || mass != p.applied_mass) {
    const bool was_in = p.in_world;
    // Bullet sorts bodies into static and moving when they are added, so a kinematic switch needs
    // a removal and a new insertion. During a rebuild the body is already out, and rebuild_body()
    // adds it.
    if (kind_changed && was_in) remove_from_world(p);
    int flags = body->getCollisionFlags();
    if (kinematic) {
      body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setMassProps(0.0f, btVector3(0, 0, 0));
      // Bullet reads the motion state only of kinematic bodies that are awake, so this one must
      // not fall asleep.
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      btVector3 inertia(0, 0, 0);
      p.shape->calculateLocalInertia(mass, inertia);
      if (!std::isfinite(inertia.x()) || !std::isfinite(inertia.y()) || !std::isfinite(inertia.z()))
        inertia = btVector3(mass, mass, mass);
      body->setMassProps(mass, inertia);
      // setActivationState() cannot leave DISABLE_DEACTIVATION, hence the forced call. A body with
      // vehicles keeps that state and stays awake.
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
      // The flag matters as well as the value: addRigidBody() gives the world's gravity to a
      // dynamic body that lacks it.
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
    // A factor of 0 cancels motion along that axis, and 1 leaves it free.
    body->setLinearFactor(btVector3(c & freeze_position_x ? 0.0f : 1.0f, c & freeze_position_y ? 0.0f : 1.0f,
                                    c & freeze_position_z ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3(c & freeze_rotation_x ? 0.0f : 1.0f, c & freeze_rotation_y ? 0.0f : 1.0f,
                                     c & freeze_rotation_z ? 0.0f : 1.0f));
    p.applied_constraints = c;
  }
  // A new center of mass shifts all child transforms, so a rebuild is asked for. A forced call
  // comes from rebuild_body(), which has just used the value.
  if (!force && finite(rb.center_of_mass) && rb.center_of_mass != p.com) p.shape_dirty = true;
}

// Bodies go first, because processing them queues the colliders they affect; then each queued
// collider is matched to its body, and finally changed bodies are rebuilt once, however many
// colliders changed. With both queues empty it returns at once, which keeps it cheap to call
// before each query.
void PhysicsWorld::Impl::sync_structure() {
  if (dirty_bodies.empty() && dirty_colliders.empty()) return;
  std::vector<Rigidbody*> rbs;
  rbs.swap(dirty_bodies);
  for (Rigidbody* rb : rbs) {
    if (rb->live()) {
      // Marking the colliders below also covers those now riding on a body further up, which move
      // to this nearer one.
      ensure_record(*rb).shape_dirty = true;
      // Colliders below it may now ride on it.
      std::vector<Collider*> below;
      rb->object().get_all_in_children(below, false);
      for (Collider* c : below) mark(*c);
    } else if (rb->handle_) {
      // A body that is no longer live keeps its record, out of the world, ready for reuse. Its
      // colliders and the triggers naming it are queued to be placed again.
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
  // Swapped only now, so it includes what the body loop queued. A mark made during the loop below
  // waits for the next call.
  cols.swap(dirty_colliders);
  for (Collider* c : cols) {
    if (!c->live()) {
      detach(*c);
      continue;
    }
    Rigidbody* rb = body_for(*c);
    Proxy* current = static_cast<Proxy*>(c->proxy_);
    if (c->is_trigger) {
      // Same role and same body: the record is kept and only its shape rebuilt, so detach() does
      // not end the collider's pairs. If is_trigger was switched, the kind differs and the
      // collider gets a new record.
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
  // A live body that is out of the world is rebuilt even with a clean shape, which is how a
  // re-enabled one returns.
  for (auto& p : bodies)
    if (p->rb->live() && (p->shape_dirty || !p->in_world)) rebuild_body(*p);
}

}  // namespace rc
