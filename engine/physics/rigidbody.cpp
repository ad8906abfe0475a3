/*
 * Carries calls on a body over to its Bullet rigid body, reached through the record that handle_
 * points to. The calls that set velocity or add force and torque share one path: refuse non-finite
 * input, fetch the record, which may sync the world first, skip kinematic bodies, then write to
 * Bullet and wake the body. Enabling and disabling only mark the body for the world; destruction
 * makes the world forget it.
 */
#include "engine/physics/rigidbody.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

namespace {
btRigidBody* bt(void* record) {
  return record ? static_cast<btRigidBody*>(static_cast<Proxy*>(record)->object.get()) : nullptr;
}
}  // namespace

// The world link, handle_ and complained_ keep their defaults, so a clone starts without a record
// instead of sharing the source's.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Clonable(other),
      mass(other.mass),
      drag(other.drag),
      angular_drag(other.angular_drag),
      use_gravity(other.use_gravity),
      center_of_mass(other.center_of_mass),
      constraints(other.constraints),
      on_fell_out(other.on_fell_out),
      kinematic_(other.kinematic_) {}

Rigidbody::~Rigidbody() {
  if (world_ && handle_) world_->impl_->forget(*this);
}

void Rigidbody::on_enable() { PhysicsWorld::of(engine()).impl_->mark(*this); }
void Rigidbody::on_disable() {
  if (world_) world_->impl_->mark(*this);
}
void Rigidbody::on_destroy() {
  if (world_) world_->impl_->forget(*this);
}

// A record that exists but is out of the world also gives null, so callers then read zero velocity
// and their pushes do nothing.
void* Rigidbody::record() const {
  if (!handle_ && live() && world_) world_->sync();
  return handle_ && static_cast<Proxy*>(handle_)->in_world ? handle_ : nullptr;
}

// One flag serves every kind of bad value: after a warning about velocity, a bad force on the same
// body is ignored silently.
void Rigidbody::complain(const char* what) const {
  if (complained_) return;
  complained_ = true;
  log().warning(std::string("Rigidbody on '") + object().path() + "': " + what + " is not finite; ignored");
}

void Rigidbody::set_kinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (handle_) world_->impl_->apply_body_settings(*static_cast<Proxy*>(handle_), false);
}

glm::vec3 Rigidbody::velocity() const {
  btRigidBody* b = bt(record());
  return b ? to_glm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::set_velocity(const glm::vec3& v) {
  if (!finite(v)) return complain("velocity");
  btRigidBody* b = bt(record());
  if (!b || kinematic_) return;
  // Bullet stores this velocity as given, so the linear factor is applied here: with factor (1, 0,
  // 1), a request of (3, 5, 0) becomes (3, 0, 0).
  b->setLinearVelocity(to_bt(v) * b->getLinearFactor());
  b->activate(true);
}

glm::vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = bt(record());
  return b ? to_glm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

glm::vec3 Rigidbody::point_velocity(const glm::vec3& world_point) const {
  btRigidBody* b = bt(record());
  if (!b) return glm::vec3(0.0f);
  // Bullet wants the offset from the centre of mass in world axes and returns v + w x r: spin (0,
  // 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
  return to_glm(b->getVelocityInLocalPoint(to_bt(world_point) - b->getCenterOfMassPosition()));
}

void Rigidbody::add_force(const glm::vec3& f, ForceMode mode) {
  if (!finite(f)) return complain("force");
  btRigidBody* b = bt(record());
  if (!b || kinematic_) return;
  const btVector3 v = to_bt(f);
  switch (mode) {
    case ForceMode::force: b->applyCentralForce(v); break;
    // Dividing by the inverse mass multiplies by the mass: 2 m/s^2 on 1000 kg becomes 2000 N.
    case ForceMode::acceleration: b->applyCentralForce(v / b->getInvMass()); break;
    case ForceMode::impulse: b->applyCentralImpulse(v); break;
    case ForceMode::velocity_change: b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::add_torque(const glm::vec3& t, ForceMode mode) {
  if (!finite(t)) return complain("torque");
  btRigidBody* b = bt(record());
  if (!b || kinematic_) return;
  const btVector3 v = to_bt(t);
  switch (mode) {
    case ForceMode::force: b->applyTorque(v); break;
    case ForceMode::impulse: b->applyTorqueImpulse(v); break;
    case ForceMode::acceleration:
    case ForceMode::velocity_change: {
      const btVector3 dw = v * b->getAngularFactor();
      if (mode == ForceMode::velocity_change) {
        b->setAngularVelocity(b->getAngularVelocity() + dw);
      } else {
        // Torque is inertia times angular acceleration, and Bullet keeps only the inverse tensor,
        // hence the inversion. The determinant test skips a tensor that has no usable inverse.
        const btMatrix3x3& inv = b->getInvInertiaTensorWorld();
        if (std::abs(inv.determinant()) > 1e-12f) b->applyTorque(inv.inverse() * dw);
      }
      break;
    }
  }
  b->activate(true);
}

void Rigidbody::teleport(const glm::vec3& position, const glm::quat& rotation, bool keep_velocity) {
  if (!finite(position)) return complain("teleport position");
  object().set_position(position);
  object().set_rotation(rotation);
  void* rec = record();
  btRigidBody* b = bt(rec);
  if (!b) return;
  Proxy& p = *static_cast<Proxy*>(rec);
  const btTransform t = btTransform(to_bt(object().rotation()), to_bt(object().position())) * p.offset;
  b->setWorldTransform(t);
  // The interpolation pose and the motion state must move too, or the old pose could still be
  // blended in or read back.
  b->setInterpolationWorldTransform(t);
  p.motion->setWorldTransform(t);
  // Recording the new pose as already exchanged keeps this move from looking like a script moving
  // the object.
  world_pose(object(), p.last_position, p.last_rotation);
  p.have_last = true;
  world_->impl_->world->updateSingleAabb(b);
  if (!keep_velocity) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
  }
  b->activate(true);
}

const Readings& Rigidbody::readings() const {
  static const Readings table = readings_with_enabled({
      reading<Rigidbody>("kinematic", [](const Rigidbody& b) { return b.is_kinematic(); }),
      reading<Rigidbody>("speed", [](const Rigidbody& b) { return glm::length(b.velocity()); }),
  });
  return table;
}

}  // namespace rc
