/*
 * Turns Bullet's contact manifolds into enter, stay and exit events and hands them to component
 * hooks. After a step, collect_pairs boils the manifolds down to one entry per collider pair,
 * merges them with the previous list in pairs and queues the differences; dispatch then walks the
 * queue, and deliver calls the hooks for each side. drop_pairs_of adds exits to the same queue
 * when a collider's pairs are torn down. The merge and the lookup in dispatch both need pairs
 * sorted by key.
 */
#include <algorithm>

#include "engine/engine.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

namespace {

// A manifold point this close counts as touching, so a body resting on the ground does not
// flicker between enter and exit.
constexpr float touch_distance = 0.005f;

}  // namespace

// Filtering in order keeps pairs sorted. The sides are captured here, while both colliders can
// still be read, and needs_pair is false because the pair will be gone by the time dispatch
// reaches its exit.
void PhysicsWorld::Impl::drop_pairs_of(Collider& c) {
  std::vector<Pair> kept;
  kept.reserve(pairs.size());
  for (const Pair& pr : pairs) {
    if (pr.ca != &c && pr.cb != &c) {
      kept.push_back(pr);
      continue;
    }
    // No enter went out for this pair, so no exit is owed; dispatch skips an enter still queued,
    // as its key is no longer found.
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

// The index from the manifold point selects a collider only on a compound body. For a single
// shape, or an index out of range such as 7 with 3 children, the first collider stands in.
Collider* PhysicsWorld::Impl::collider_at(const Proxy& p, int child) const {
  if (p.kind != Proxy::Kind::body) return p.colliders.empty() ? nullptr : p.colliders[0];
  if (p.child_colliders.empty()) return nullptr;
  if (!p.compound || child < 0 || static_cast<std::size_t>(child) >= p.child_colliders.size()) return p.child_colliders[0];
  return p.child_colliders[static_cast<std::size_t>(child)];
}

// The life watches let deliver find out later whether the objects still exist. body_object is
// filled only when the body sits on another object, so that one object does not get the same event
// twice.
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
    // The broadphase filter applies the same rule, but a body can turn kinematic after its pair
    // was formed, so it is checked again with the current state.
    if (!trigger) {
      const bool a_dyn = pa->kind == Proxy::Kind::body && !pa->rb->is_kinematic();
      const bool b_dyn = pb->kind == Proxy::Kind::body && !pb->rb->is_kinematic();
      if (!a_dyn && !b_dyn) continue;
    }
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Solid shapes may be up to 0.005 apart, triggers must really meet: a gap of 0.003 counts
      // for a contact but not for a trigger.
      if (pt.getDistance() > (trigger ? 0.0f : touch_distance)) continue;
      Collider* ca = collider_at(*pa, pt.m_index0);
      Collider* cb = collider_at(*pb, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      Pair pr;
      pr.trigger = trigger;
      pr.point = (to_glm(pt.getPositionWorldOnA()) + to_glm(pt.getPositionWorldOnB())) * 0.5f;
      pr.normal = to_glm(pt.m_normalWorldOnB);  // from b toward a
      pr.impulse = pt.getAppliedImpulse();
      // Bullet may list the two bodies in either order, so the lower serial becomes a. Serials 9
      // and 4 give key {4, 9}, and normal (0, 1, 0) turns into (0, -1, 0) to keep pointing toward
      // a.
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
  // Compacts in place, with out trailing i; equal keys are neighbours after the sort. Keys A, A, B
  // with impulses 2, 3, 4 leave A with 5 and B with 4.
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
      // Velocity of b minus that of a: if a fell at (0, -5, 0) onto scenery b, an enter reports
      // (0, 5, 0). Stay and exit use the velocities after the step.
      e.relative_velocity = body_velocity(e.b.rb, pr.point, before) - body_velocity(e.a.rb, pr.point, before);
    }
    events.push_back(std::move(e));
  };

  std::vector<Pair> next;
  next.reserve(scratch.size());
  std::size_t i = 0, j = 0;
  int contacts = 0, triggers = 0;
  // Walks two sorted lists side by side. Old {1-2, 1-3} against new {1-3, 1-4} gives exit for 1-2,
  // stay (or enter) for 1-3 and enter for 1-4.
  while (i < pairs.size() || j < scratch.size()) {
    if (j >= scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
      // side_of reads the colliders of an earlier step here, so a collider has to go through
      // drop_pairs_of before it is freed.
      if (pairs[i].entered) make_event(PhysicsEvent::Kind::exit, pairs[i], false);
      ++i;
    } else if (i >= pairs.size() || scratch[j].key < pairs[i].key) {
      make_event(PhysicsEvent::Kind::enter, scratch[j], true);
      next.push_back(scratch[j]);
      ++j;
    } else {
      Pair cur = scratch[j];
      // dispatch sets this flag when it sends the enter, so a pair seen again before that raises
      // enter, not stay.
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

// Calls the hooks on one side's collider object, then on its body's object if that is a different
// one. Hooks may destroy or deactivate either party, so the watches are tested again before each
// target and after each hook.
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
    // Events store the normal toward a and the velocity of b relative to a, so both change sign
    // when b is the receiver.
    const Collision col{o, e.point, to_a ? e.normal : -e.normal, to_a ? e.relative_velocity : -e.relative_velocity, e.impulse};
    const auto& comps = target->components();
    // Indexing with a fresh size each round lets a hook add components, which could invalidate
    // iterators.
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (!c->live()) continue;
      const EventHooks& h = event_hooks[static_cast<int>(e.kind)];
      if (e.trigger) {
        engine.call_hook(*c, h.trigger_name, [&] { (c->*h.trigger)(o); });
      } else {
        engine.call_hook(*c, h.contact_name, [&] { (c->*h.contact)(col); });
      }
      // Must come before the loop condition reads comps again, since that list belongs to the
      // target.
      if (watches[t]->expired() || other.watch.expired() || !target->active_in_hierarchy()) break;
    }
    if (other.watch.expired()) return;
  }
}

void PhysicsWorld::Impl::dispatch() {
  if (dispatching) return;  // a handler stepping the world again: the outer loop sends these
  dispatching = true;
  // The size is read again each round, so events queued by handlers go out in this same loop.
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PhysicsEvent e = events[i];  // copied: handlers may queue more
    if (e.needs_pair) {
      auto it = std::lower_bound(pairs.begin(), pairs.end(), e.key, [](const Pair& p, const PairKey& k) { return p.key < k; });
      if (it == pairs.end() || !(it->key == e.key)) continue;  // torn down by an earlier handler
      // Set before delivery, so that a handler tearing the pair down still causes an exit. The
      // iterator is not used after this, as handlers may replace pairs.
      if (e.kind == PhysicsEvent::Kind::enter) it->entered = true;
    }
    deliver(e, true);
    deliver(e, false);
  }
  events.clear();
  dispatching = false;
}

}  // namespace rc
