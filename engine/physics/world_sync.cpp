/*
 * Carries poses between the scene and Bullet around each step. pre_step() pushes changed layers,
 * settings and poses into Bullet; post_step() writes the simulated poses back and queues bodies
 * that fell below the limit; report_falls() then runs the hooks. The record's last_position and
 * last_rotation link the two directions: an object that differs from them was moved by something
 * other than the simulation.
 */
#include <cmath>
#include <exception>
#include <string>

#include "engine/log.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

namespace {

constexpr float pose_epsilon = 1e-4f;

// The dot product of unit quaternions is the cosine of half the angle between them, so the limit
// is about a twentieth of a degree. The absolute value is needed because q and -q are the same
// rotation.
bool moved(const Proxy& p, const glm::vec3& pos, const glm::quat& rot) {
  if (!p.have_last) return true;
  const glm::vec3 d = pos - p.last_position;
  if (glm::dot(d, d) > pose_epsilon * pose_epsilon) return true;
  return std::abs(glm::dot(rot, p.last_rotation)) < 1.0f - 1e-7f;
}

}  // namespace

// Whether `a` or any ancestor above it changed its local transform or parent since the last
// step; each ancestor is looked at once a step. One not looked at last step counts as moved.
bool PhysicsWorld::Impl::ancestors_moved(const GameObject* a) {
  if (!a) return false;
  AncestorSeen& s = ancestors_seen[a];  // a node map: the reference survives the recursion
  // Siblings share ancestors, so a second question in the same step gets the stored answer.
  if (s.step == step_count) return s.moved;
  const bool own = s.step + 1 != step_count || s.position != a->local_position || s.rotation != a->local_rotation ||
                   s.scale != a->local_scale || s.parent != a->parent();
  s.position = a->local_position;
  s.rotation = a->local_rotation;
  s.scale = a->local_scale;
  s.parent = a->parent();
  s.step = step_count;
  // The recursion stands before own, so it also runs when this object itself moved. Otherwise the
  // ancestors above would miss a step and count as moved in the next one.
  s.moved = ancestors_moved(a->parent()) || own;
  return s.moved;
}

void PhysicsWorld::Impl::pre_step() {
  ++step_count;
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
    // The group is fixed on insertion, so the new layer takes effect only by re-adding.
    if (go.layer != p.layer) {
      p.layer = go.layer;
      remove_from_world(p);
      add_to_world(p);
    }
    // Comes before the shape_dirty test because a changed center of mass sets that flag here.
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
        // Goes through the motion state, from which Bullet derives a kinematic body's velocity, so
        // that it pushes what it meets. Setting the body's transform directly would be a jump
        // without speed.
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
  const GameObject* memo_parent = nullptr;
  bool memo_moved = false;
  for (auto& pp : fixed) {
    Proxy& p = *pp;
    if (!p.in_world) continue;
    GameObject& go = *p.source;
    if (go.layer != p.layer) {
      p.layer = go.layer;
      remove_from_world(p);
      add_to_world(p);
    }
    const GameObject* parent = go.parent();
    // Cheap test first: with the local pose, the parent and the ancestors all unchanged, the world
    // pose need not be computed.
    const bool same_local = p.seen.valid && p.seen.parent == parent && p.seen.position == go.local_position &&
                            p.seen.rotation == go.local_rotation;
    if (same_local && parent != memo_parent) {
      memo_parent = parent;  // scenery shares its parents: ask once for a run of siblings
      memo_moved = ancestors_moved(parent);
    }
    if (same_local && !memo_moved) continue;
    p.seen = {go.local_position, go.local_rotation, parent, true};
    glm::vec3 pos;
    glm::quat rot;
    world_pose(go, pos, rot);
    if (!moved(p, pos, rot)) continue;
    if (!finite(pos) || !finite(rot)) {
      p.seen.valid = false;  // put back below: look again next step
      log().warning(std::string(p.colliders[0]->kind()) + " on '" + go.path() + "': position " + text(pos) +
                    " is not finite; put back at " + text(p.last_position));
      go.set_position(p.last_position);
      go.set_rotation(p.last_rotation);
      continue;
    }
    p.object->setWorldTransform(pose(pos, rot) * p.offset);
    // The broadphase finds objects by their boxes, so the box has to follow the new transform.
    world->updateSingleAabb(p.object.get());
    p.last_position = pos;
    p.last_rotation = rot;
  }
}

void PhysicsWorld::Impl::post_step() {
  const float limit = owner.fall_limit;
  for (auto& pp : bodies) {
    Proxy& p = *pp;
    // Kinematic bodies are led by the scene, so nothing is written back for them. Sleeping ones,
    // skipped below, have not moved.
    if (!p.in_world || p.rb->is_kinematic()) continue;
    auto* body = static_cast<btRigidBody*>(p.object.get());
    if (!body->isActive()) continue;
    const btTransform& t = body->getWorldTransform();
    // One bad value would spread through contacts, so the body returns to its last recorded pose
    // with velocities and forces cleared.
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
    // Undoes the center of mass offset: an unrotated body at (0,5,0) with center of mass (0,1,0)
    // puts its object at (0,4,0).
    const btTransform obj = t * p.offset.inverse();
    GameObject& go = *p.source;
    go.set_position(to_glm(obj.getOrigin()));
    go.set_rotation(glm::normalize(to_glm(obj.getRotation())));
    // Read back from the scene instead of keeping the values just set, so that rounding through
    // the parents does not look like a script's move in the next pre_step().
    world_pose(go, p.last_position, p.last_rotation);
    if (p.last_position.y < limit) {
      // Queues one report per fall; the flag clears once the body is seen above the limit again.
      if (!p.fell_out) {
        p.fell_out = true;
        fallen.emplace_back(go.life(), p.rb);
      }
    } else {
      p.fell_out = false;
    }
  }
}

// Hooks run here and not inside post_step(), since they may destroy bodies while that loop walks
// the list. The swap leaves the member queue empty for new entries.
void PhysicsWorld::Impl::report_falls() {
  std::vector<std::pair<LifeWatch, Rigidbody*>> list;
  list.swap(fallen);
  for (auto& [watch, rb] : list) {
    // The watch is tested before rb is touched, because the pointer dangles if an earlier hook
    // destroyed the object.
    if (watch.expired() || !rb->live()) continue;
    if (rb->on_fell_out || owner.on_body_fell_out) {
      if (rb->on_fell_out) {
        try {
          rb->on_fell_out(*rb);
        } catch (const std::exception& e) {
          log().error("Rigidbody fell-out hook on '" + rb->object().path() + "': " + e.what());
        }
      }
      // Tested again, as the body's own hook may have destroyed it.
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
      // With no hook to handle the fall, the body is made kinematic so that it does not fall
      // forever.
      rb->set_kinematic(true);
    }
  }
}

}  // namespace rc
