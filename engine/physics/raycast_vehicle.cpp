/*
 * Runs a car on Bullet's raycast vehicle, where one ray per wheel replaces wheel bodies and the
 * suspension and tyre forces act on the chassis. The constructor ties the vehicle to the chassis
 * record and, if that is in the world, registers it as an action, so it updates inside the world's
 * step. Wheels are added next, and the values given to the setters are used by later steps. The
 * ray caster keeps what each wheel hit, from which wheel finds the ground object. After
 * chassis_gone, the setters do nothing and the queries return neutral values.
 */
#include "engine/physics/raycast_vehicle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object.hpp"
#include "engine/physics/world_impl.hpp"
#include "engine/time.hpp"

namespace rc {

namespace {

// The wheels' rays: they skip the car itself, its triggers, any trigger, and layers the car's
// layer does not touch. The hit of each wheel is kept so the game can ask what a wheel is on.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const PhysicsWorld::Impl& impl, const Proxy& chassis)
      : world_(world), impl_(impl), chassis_(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, const PhysicsWorld::Impl& i, const Proxy& c)
          : ClosestRayResultCallback(f, t), impl(i), self(c) {}
      // Replaces Bullet's group and mask test, so this alone decides what a wheel can stand on.
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = proxy_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!p || p == &self || !p->in_world || p->kind == Proxy::Kind::trigger) return false;
        // Catches any other record that belongs to the car's own Rigidbody.
        if (p->rb && p->rb == self.rb) return false;
        // The clamp keeps the row index and the shift within 0..31: layer 40 counts as 31. A car
        // on layer 3 over ground on layer 5 reads bit 5 of row 3.
        const int a = std::clamp(self.layer, 0, 31);
        const int b = std::clamp(p->layer, 0, 31);
        return (impl.matrix[static_cast<std::size_t>(a)] >> b) & 1u;
      }
      const PhysicsWorld::Impl& impl;
      const Proxy& self;
    };
    Callback cb(from, to, impl_, chassis_);
    world_.rayTest(from, to, cb);
    // Bullet doesn't pass the wheel's index but casts once per wheel in order, so a running count
    // finds it: with four wheels the fifth call is wheel 0 again. next_ is never reset, so the
    // mapping relies on all wheels being added before the first step.
    const std::size_t index = hits.empty() ? 0 : next_++ % hits.size();
    if (!cb.hasHit()) {
      if (!hits.empty()) hits[index] = nullptr;
      return nullptr;
    }
    if (!hits.empty()) hits[index] = cb.m_collisionObject;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    // Bullet turns this share of the ray into suspension length. With rest 0.2 and radius 0.3 the
    // ray is 0.5 long; a fraction of 0.8 is 0.4, less the radius 0.1, before the travel limits
    // apply.
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

  std::vector<const btCollisionObject*> hits;  // per wheel, from the last step

 private:
  btDynamicsWorld& world_;
  const PhysicsWorld::Impl& impl_;
  const Proxy& chassis_;
  std::size_t next_ = 0;
};

// A frozen (kinematic) chassis has no mass for the suspension to carry: the wheels then only
// follow the body instead of producing forces from a division by zero.
class Vehicle : public btRaycastVehicle {
 public:
  Vehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* caster)
      : btRaycastVehicle(tuning, chassis, caster) {}
  void updateAction(btCollisionWorld* world, btScalar step) override {
    if (getRigidBody()->isStaticOrKinematicObject()) {
      // False takes the body's own transform instead of the motion state's interpolated one. The
      // call also clears the contact flag, so wheel reports no ground while the chassis is frozen.
      for (int i = 0; i < getNumWheels(); ++i) updateWheelTransform(i, false);
      return;
    }
    btRaycastVehicle::updateAction(world, step);
  }
};

bool finite(float v) { return std::isfinite(v); }

}  // namespace

struct RaycastVehicle::Impl {
  PhysicsWorld::Impl* world = nullptr;
  Proxy* chassis = nullptr;
  VehicleDef def;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<WheelRaycaster> caster;
  // Holds a raw pointer to caster, so it is declared after it and destroyed first.
  std::unique_ptr<Vehicle> vehicle;
  // Once set, world and chassis are not used again, not even by the destructor.
  bool gone = false;
};

std::unique_ptr<RaycastVehicle> PhysicsWorld::create_vehicle(Rigidbody& chassis, const VehicleDef& def) {
  return std::unique_ptr<RaycastVehicle>(new RaycastVehicle(*this, chassis, def));
}

RaycastVehicle::RaycastVehicle(PhysicsWorld& world, Rigidbody& chassis, const VehicleDef& def)
    : world_(&world), chassis_(&chassis), impl_(std::make_unique<Impl>()) {
  Impl& v = *impl_;
  v.world = world.impl_.get();
  v.chassis = &v.world->ensure_record(chassis);
  v.def = def;
  v.tuning.m_suspensionStiffness = def.suspension_stiffness;
  v.tuning.m_suspensionCompression = def.suspension_compression;
  v.tuning.m_suspensionDamping = def.suspension_relaxation;
  // Bullet wants centimetres: 0.3 becomes 30.
  v.tuning.m_maxSuspensionTravelCm = def.max_suspension_travel * 100.0f;
  v.tuning.m_frictionSlip = def.friction_slip;
  v.tuning.m_maxSuspensionForce = def.max_suspension_force;
  v.caster = std::make_unique<WheelRaycaster>(*v.world->world, *v.world, *v.chassis);
  auto* body = static_cast<btRigidBody*>(v.chassis->object.get());
  v.vehicle = std::make_unique<Vehicle>(v.tuning, body, v.caster.get());
  // Right is x, up is y and forward is z; forward_speed relies on the same z axis.
  v.vehicle->setCoordinateSystem(0, 1, 2);
  // A car must never fall asleep under the player's feet.
  body->setActivationState(DISABLE_DEACTIVATION);
  // Through this list the world reaches the vehicle's action, as its tear-down does to remove it.
  v.chassis->vehicles.push_back(this);
  if (v.chassis->in_world) v.world->world->addAction(v.vehicle.get());
}

// The record and the Bullet world hold raw pointers to this vehicle, so both must drop them before
// impl_ is freed.
RaycastVehicle::~RaycastVehicle() {
  if (impl_->gone) return;
  std::erase(impl_->chassis->vehicles, this);
  if (impl_->chassis->in_world) impl_->world->world->removeAction(impl_->vehicle.get());
}

// Cast to the interface before void*, because callers cast the pointer back to exactly that type.
void* RaycastVehicle::action() const { return static_cast<btActionInterface*>(impl_->vehicle.get()); }
void RaycastVehicle::chassis_gone() { impl_->gone = true; }
// The hits are raw pointers that wheel dereferences, so this has to run before a collision object
// is freed.
void RaycastVehicle::forget_hits_on(const void* collision_object) {
  for (const btCollisionObject*& h : impl_->caster->hits)
    if (h == collision_object) h = nullptr;
}
bool RaycastVehicle::valid() const { return !impl_->gone; }

int RaycastVehicle::add_wheel(const WheelDef& w) {
  if (impl_->gone) return -1;
  Impl& v = *impl_;
  const glm::vec3 com = chassis_->center_of_mass;
  // Bullet's chassis frame starts at the centre of mass, not the object's origin: a connection at
  // y 0.3 with the centre at -0.2 becomes 0.5.
  const btVector3 connection = to_bt(w.connection - com);
  // NaN fails the comparison and infinity fails finite, so both get the default, as does a radius
  // of 0.01 or less.
  const float radius = w.radius > 0.01f && finite(w.radius) ? w.radius : 0.3f;
  const float rest = w.suspension_rest > 0.0f && finite(w.suspension_rest) ? w.suspension_rest : 0.2f;
  btWheelInfo& info = v.vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, radius, v.tuning, w.front);
  info.m_suspensionStiffness = v.def.suspension_stiffness;
  info.m_wheelsDampingCompression = v.def.suspension_compression;
  info.m_wheelsDampingRelaxation = v.def.suspension_relaxation;
  info.m_frictionSlip = v.def.friction_slip;
  // The tuning has no field for roll influence, so it can only be set on the wheel.
  info.m_rollInfluence = v.def.roll_influence;
  info.m_maxSuspensionForce = v.def.max_suspension_force;
  info.m_maxSuspensionTravelCm = v.def.max_suspension_travel * 100.0f;
  // Keeps one slot per wheel for castRay's count; earlier hits are dropped until the next step.
  v.caster->hits.assign(static_cast<std::size_t>(v.vehicle->getNumWheels()), nullptr);
  return v.vehicle->getNumWheels() - 1;
}

// Zero for a gone chassis makes wheel_ok refuse every index, which is why the setters and wheel
// don't test gone themselves.
int RaycastVehicle::wheel_count() const { return impl_->gone ? 0 : impl_->vehicle->getNumWheels(); }

namespace {
bool wheel_ok(const RaycastVehicle& v, int i) { return i >= 0 && i < v.wheel_count(); }
}  // namespace

// The force stays on the wheel until it is set again; a bad index or a non-finite value leaves the
// old one.
void RaycastVehicle::set_engine_force(int wheel, float newtons) {
  if (!wheel_ok(*this, wheel) || !finite(newtons)) return;
  impl_->vehicle->applyEngineForce(newtons, wheel);
}

// Force times step gives the impulse: 3000 N at a step of 0.02 s is 60. Negative input brakes with
// 0.
void RaycastVehicle::set_brake(int wheel, float newtons) {
  if (!wheel_ok(*this, wheel) || !finite(newtons)) return;
  // The wheel takes its brake as the largest impulse it may use in one step.
  impl_->vehicle->setBrake(std::max(0.0f, newtons) * Time::fixed_delta, wheel);
}

void RaycastVehicle::set_steering(int wheel, float radians) {
  if (!wheel_ok(*this, wheel) || !finite(radians)) return;
  impl_->vehicle->setSteeringValue(radians, wheel);
}

// Overrides the friction_slip that add_wheel gave this one wheel.
void RaycastVehicle::set_grip(int wheel, float friction) {
  if (!wheel_ok(*this, wheel) || !finite(friction)) return;
  impl_->vehicle->getWheelInfo(wheel).m_frictionSlip = std::max(0.0f, friction);
}

WheelState RaycastVehicle::wheel(int index) const {
  WheelState s;
  if (!wheel_ok(*this, index)) return s;
  const btWheelInfo& w = impl_->vehicle->getWheelInfo(index);
  s.in_contact = w.m_raycastInfo.m_isInContact;
  s.contact_point = to_glm(w.m_raycastInfo.m_contactPointWS);
  s.contact_normal = to_glm(w.m_raycastInfo.m_contactNormalWS);
  s.suspension_length = w.m_raycastInfo.m_suspensionLength;
  s.skid = w.m_skidInfo;
  s.rotation = w.m_rotation;
  s.steering = w.m_steering;
  s.position = to_glm(w.m_worldTransform.getOrigin());
  const glm::quat chassis_rot = to_glm(impl_->vehicle->getChassisWorldTransform().getRotation());
  // Applied right to left: spin about the axle, then steering about the up axis, then the chassis
  // rotation. Another order would tilt the steering axis with the spin.
  s.orientation = chassis_rot * glm::angleAxis(w.m_steering, glm::vec3(0, 1, 0)) * glm::angleAxis(w.m_rotation, glm::vec3(1, 0, 0));
  if (s.in_contact && static_cast<std::size_t>(index) < impl_->caster->hits.size()) {
    // Only the collision object was kept, not which child shape was struck. A body record without
    // child colliders leaves ground unset.
    if (const Proxy* p = proxy_of(impl_->caster->hits[static_cast<std::size_t>(index)]))
      if (!p->child_colliders.empty() || p->kind != Proxy::Kind::body)
        if (Collider* c = impl_->world->collider_at(*p, -1)) s.ground = &c->object();
  }
  return s;
}

// Signed speed along the chassis z axis, negative in reverse; sideways sliding adds nothing.
// Moving at 10 at 60 degrees to the heading gives 5.
float RaycastVehicle::forward_speed() const {
  if (impl_->gone) return 0.0f;
  const btRigidBody* b = impl_->vehicle->getRigidBody();
  const btVector3 fwd = b->getWorldTransform().getBasis().getColumn(2);
  return fwd.dot(b->getLinearVelocity());
}

}  // namespace rc
