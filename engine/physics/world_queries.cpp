/*
 * Answers raycasts against the Bullet world. raycast() rejects unusable input, applies queued
 * structural changes through sync_structure(), then lets RayCallback filter records by layer and
 * trigger kind while Bullet keeps the nearest hit. The Bullet object and child index of that hit
 * lead back to a collider. A pose change alone is not picked up here; it waits for pre_step().
 */
#include <algorithm>

#include "engine/physics/world_impl.hpp"

namespace rc {

namespace {

constexpr float max_ray = 1.0e4f;

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Proxy* p = proxy_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!p || !p->in_world) return false;
    // Layer 3 passes when bit 3 of the mask is set, for example mask 8; a layer outside 0 to 31
    // uses the nearest bit.
    if (!((mask_ >> std::clamp(p->layer, 0, 31)) & 1u)) return false;
    return triggers_ || p->kind != Proxy::Kind::trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // Bullet reports successively closer hits, so the index stored last belongs to the nearest
    // one.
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
  // Written as negated comparisons so that NaN is rejected too.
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
  // With direction (0,0,2) and max_distance 5 the ray is 5 long, so a fraction of 0.25 gives
  // distance 1.25.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = c;
  hit.object = &c->object();
  hit.rigidbody = c->attached_rigidbody();
  return hit;
}

}  // namespace rc
