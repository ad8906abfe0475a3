/*
 * Turns a collider's life-cycle calls into requests to the physics world: enabling, disabling and
 * refreshing mark it for the next sync, while destruction has the world forget it.
 */
#include "engine/physics/collider.hpp"

#include "engine/engine.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

// Copies settings only. The world pointer, record, serial and body keep their defaults, so the
// copy starts unregistered.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), is_trigger(other.is_trigger), material(other.material) {}

Collider::~Collider() {
  // on_destroy has detached it on every engine path; this covers a collider torn down early.
  if (world_ && proxy_) world_->impl_->forget(*this);
}

Rigidbody* Collider::attached_rigidbody() const {
  if (body_) return body_;
  if (proxy_) return static_cast<const Proxy*>(proxy_)->rb;
  return nullptr;
}

void Collider::refresh() {
  if (world_) world_->impl_->mark(*this);
}

// Goes through of because world_ may still be null here.
void Collider::on_enable() { PhysicsWorld::of(engine()).impl_->mark(*this); }

void Collider::on_disable() {
  if (world_) world_->impl_->mark(*this);
}

void Collider::on_destroy() {
  if (world_) world_->impl_->forget(*this);
}

const Readings& Collider::readings() const {
  static const Readings table = readings_with_enabled({reading<Collider>("is_trigger", [](const Collider& c) { return c.is_trigger; })});
  return table;
}

}  // namespace rc
