/*
 * Decides which collision objects may meet. Bullet's broadphase asks FilterCallback, which hands
 * both records to pair_allowed; that checks the layer matrix first, then body ownership and kind.
 * set_layers_collide edits the matrix and raises matrix_changed.
 */
#include <algorithm>
#include <string>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

bool FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Proxy* a = proxy_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const Proxy* b = proxy_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return a && b && impl_.pair_allowed(*a, *b);
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    engine_->log().warning("physics: layer pair " + std::to_string(a) + "/" + std::to_string(b) + " is outside 0..31");
    return;
  }
  // Both directions are written because pair_allowed tests only one: layers 2 and 5 use bit 5 of
  // matrix[2] and bit 2 of matrix[5].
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
  // Clamping keeps the index and shift in range; layer 40 counts as 31.
  const int la = std::clamp(a.layer, 0, 31);
  const int lb = std::clamp(b.layer, 0, 31);
  if (!((matrix[static_cast<std::size_t>(la)] >> lb) & 1u)) return false;
  // Scenery never touches scenery, and a body never touches its own triggers.
  if (!a.rb && !b.rb) return false;
  if (a.rb && a.rb == b.rb) return false;
  const bool trigger = a.kind == Proxy::Kind::trigger || b.kind == Proxy::Kind::trigger;
  // Triggers pass before the dynamic test, so a kinematic body can set one off.
  if (trigger) return true;
  // Solid pairs matter only when one side can be pushed.
  const bool a_dynamic = a.kind == Proxy::Kind::body && !a.rb->is_kinematic();
  const bool b_dynamic = b.kind == Proxy::Kind::body && !b.rb->is_kinematic();
  return a_dynamic || b_dynamic;
}

}  // namespace rc
