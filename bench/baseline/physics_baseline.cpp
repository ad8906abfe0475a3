/*
 * Builds a Bullet world from a Layout and times single steps of it. Construction adds the ground,
 * boxes, triggers and movers, then the car. Each step works out the movers' poses with along_loop
 * before the clock starts, then hands them to Bullet, sets drive and steering and advances the
 * simulation once. Bullet keeps raw pointers to shapes, motion states and bodies, so vectors in
 * Impl own them. The Layout is held by reference and has to stay alive and unchanged while the
 * world is being stepped.
 */
#include "bench/baseline/physics_baseline.hpp"

#include <chrono>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <glm/geometric.hpp>

namespace rc {

namespace {
using Clock = std::chrono::steady_clock;
constexpr float dt = 0.02f;
}  // namespace

// Position on a closed loop after travelling `s` metres.
glm::vec3 along_loop(const std::vector<glm::vec3>& loop, float s, glm::vec3* heading) {
  float total = 0.0f;
  for (std::size_t i = 0; i < loop.size(); ++i) total += glm::length(loop[(i + 1) % loop.size()] - loop[i]);
  // Whole laps drop out here, then the loop below uses up the rest edge by edge. On a square of
  // side 10 (total 40), s = 65 becomes 25, then 15, then 5, which is halfway along the third edge.
  s = std::fmod(s, total);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const glm::vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
    const float len = glm::length(b - a);
    if (s <= len) {
      *heading = (b - a) / len;
      return a + (b - a) * (s / len);
    }
    s -= len;
  }
  *heading = {0, 0, 1};
  // Reached when rounding leaves s just past the last edge, or when the loop is a single point:
  // total is then 0, fmod gives NaN and no comparison holds.
  return loop[0];
}

// As our layer's wheels do: the closest hit that is neither the car itself nor a trigger. The
// default caster would also skip every static that is not a rigid body.
class SkipSelfRaycaster : public btVehicleRaycaster {
 public:
  SkipSelfRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, const btCollisionObject& s) : ClosestRayResultCallback(f, t), self(s) {}
      // Replaces Bullet's group and mask test altogether, so statics and movers are hit whatever
      // group they are in. Triggers drop out through hasContactResponse, because add_static flags
      // them as having none.
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != &self && o->hasContactResponse();
      }
      const btCollisionObject& self;
    };
    Callback cb(from, to, self_);
    world_.rayTest(from, to, cb);
    // A null result tells the vehicle that this wheel is off the ground; any other pointer counts
    // as contact.
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& self_;
};

struct BaselineWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  // The mesh refers to verts and idx without copying them, so neither may grow or change once it
  // is built.
  std::vector<btVector3> verts;
  std::vector<int> idx;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<btVehicleRaycaster> caster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  struct Moving {
    btRigidBody* body;
    btDefaultMotionState* motion;
    // Points into the Layout's movers, so that vector must not be resized while this world is in
    // use.
    const Mover* m;
  };
  std::vector<Moving> moving;
  std::vector<btTransform> next_pose;
  const Layout& layout;
  // Simulated seconds, not metres: step() multiplies it by each mover's speed to get a distance.
  float travelled = 0.0f;

  explicit Impl(const Layout& l) : layout(l) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bounding boxes are refreshed only for active objects, which spares the sleeping statics.
    // Movers and triggers still get theirs because their deactivation is disabled.
    world.setForceUpdateAllAabbs(false);
    for (const glm::vec3& v : l.ground_vertices) verts.emplace_back(v.x, v.y, v.z);
    for (std::uint32_t i : l.ground_indices) idx.push_back(static_cast<int>(i));
    // The strides are in bytes: three ints for a triangle, and a whole btVector3 for a vertex,
    // which holds a fourth, padding scalar.
    mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(idx.size() / 3), idx.data(), 3 * static_cast<int>(sizeof(int)),
                                                        static_cast<int>(verts.size()), reinterpret_cast<btScalar*>(verts.data()),
                                                        static_cast<int>(sizeof(btVector3)));
    add_static(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true), btTransform::getIdentity(), false);
    for (const StaticBox& b : l.statics)
      add_static(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f),
                 btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)), false);
    for (const glm::vec3& t : l.triggers)
      add_static(std::make_unique<btSphereShape>(0.6f), btTransform(btQuaternion::getIdentity(), btVector3(t.x, t.y, t.z)), true);
    for (const Mover& m : l.movers) {
      std::unique_ptr<btCollisionShape> s;
      if (m.person) {
        // Bullet's capsule height leaves out the two round caps. A person of radius 0.3 and height
        // 1.8 gets a middle part of 1.8 - 0.6 = 1.2.
        s = std::make_unique<btCapsuleShape>(m.size.x, m.size.y - 2.0f * m.size.x);
      } else {
        s = std::make_unique<btBoxShape>(btVector3(m.size.x, m.size.y, m.size.z) * 0.5f);
      }
      auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(m.loop[0].x, m.loop[0].y, m.loop[0].z)));
      auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, motion.get(), s.get()));
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Has to come before addRigidBody, which puts bodies of no mass to sleep unless deactivation
      // is disabled. Bullet does not read a sleeping kinematic body's motion state, so the mover
      // would stand still.
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      moving.push_back({body.get(), motion.get(), &m});
      shapes.push_back(std::move(s));
      motions.push_back(std::move(motion));
      objects.push_back(std::move(body));
    }
    next_pose.resize(moving.size());
    build_car();
  }

  void add_static(std::unique_ptr<btCollisionShape> s, const btTransform& t, bool trigger) {
    if (trigger) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(s.get());
      o->setWorldTransform(t);
      o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
      o->setActivationState(DISABLE_DEACTIVATION);
      // The mask lets in only the default group, where Bullet puts the dynamic car. Movers and
      // statics are in the static group and make no pairs with triggers.
      world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::DefaultFilter);
      shapes.push_back(std::move(s));
      objects.push_back(std::move(o));
      return;
    }
    // Statics are bodies of no mass, as the rays of a raycast car expect the ground to be.
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, s.get()));
    // There is no motion state to supply the pose, so it is set before the body is added and the
    // broadphase gets the right bounds.
    body->setWorldTransform(t);
    world.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes.push_back(std::move(s));
    objects.push_back(std::move(body));
  }

  void build_car() {
    const BaselineCar& t = layout.car;
    auto compound = std::make_unique<btCompoundShape>();
    auto box = std::make_unique<btBoxShape>(btVector3(t.width, t.body_height, t.length) * 0.5f);
    // The body's origin is the centre of mass, so the box is shifted against it: a body centre at
    // 0.8 and com_y of 0.5 put the box 0.3 above the origin.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, t.body_center_y - t.com_y, 0)), box.get());
    btVector3 inertia;
    compound->calculateLocalInertia(t.mass, inertia);
    const glm::vec3 at = layout.car_start;
    auto motion = std::make_unique<btDefaultMotionState>(
        btTransform(btQuaternion(btVector3(0, 1, 0), layout.car_yaw), btVector3(at.x, at.y + t.com_y, at.z)));
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(t.mass, motion.get(), compound.get(), inertia));
    body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get());
    chassis = body.get();
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = t.stiffness;
    tuning.m_frictionSlip = t.grip;
    tuning.m_suspensionCompression = t.compression;
    tuning.m_suspensionDamping = t.relaxation;
    // Metres to the centimetres Bullet wants: 0.2 becomes 20.
    tuning.m_maxSuspensionTravelCm = t.max_travel * 100.0f;
    caster = std::make_unique<SkipSelfRaycaster>(world, *chassis);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, caster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    // As an action the vehicle updates inside stepSimulation, so its wheel rays and suspension are
    // part of the timed work.
    world.addAction(vehicle.get());
    const float x = t.track * 0.5f, z = t.wheelbase * 0.5f, y = t.connection_y - t.com_y;
    // Front pair first (+z is forward): step() drives and steers wheels 0 and 1, and i < 2 below
    // marks them as front wheels.
    const btVector3 spots[4] = {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = vehicle->addWheel(spots[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), t.suspension_rest, t.wheel_radius, tuning, i < 2);
      w.m_rollInfluence = t.roll_influence;
      w.m_wheelsDampingCompression = t.compression;
      w.m_wheelsDampingRelaxation = t.relaxation;
      w.m_maxSuspensionForce = 30000.0f;
    }
    // A compound shape does not own its children, so the box is kept as well.
    shapes.push_back(std::move(box));
    shapes.push_back(std::move(compound));
    motions.push_back(std::move(motion));
    objects.push_back(std::move(body));
  }

  double step() {
    // Where the movers go this step (path arithmetic, outside the timing).
    travelled += dt;
    for (std::size_t i = 0; i < moving.size(); ++i) {
      glm::vec3 h;
      const glm::vec3 p = along_loop(moving[i].m->loop, travelled * moving[i].m->speed, &h);
      // Yaw about +y that turns +z onto the heading: (0, 0, 1) gives 0 and (1, 0, 0) gives a
      // quarter turn.
      next_pose[i] = btTransform(btQuaternion(btVector3(0, 1, 0), std::atan2(h.x, h.z)), btVector3(p.x, p.y, p.z));
    }
    const float kmh = vehicle->getCurrentSpeedKmHour();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < moving.size(); ++i) moving[i].motion->setWorldTransform(next_pose[i]);
    for (int w = 0; w < 2; ++w) {
      // On-off speed control: below car_kmh each front wheel gets half the drive force, at or
      // above it none, and the car coasts.
      vehicle->applyEngineForce(kmh < layout.car_kmh ? layout.car.drive_force * 0.5f : 0.0f, w);
      vehicle->setSteeringValue(layout.car_steer, w);
    }
    // Zero substeps makes Bullet take exactly one step of dt, with no time carried over, so each
    // call times the same amount of simulation.
    world.stepSimulation(dt, 0, dt);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
};

BaselineWorld::BaselineWorld(const Layout& layout) : impl_(std::make_unique<Impl>(layout)) {}
// Defaulted here because unique_ptr can destroy Impl only where it is a complete type.
BaselineWorld::~BaselineWorld() = default;
double BaselineWorld::step() { return impl_->step(); }

// Counts what the wheel rays found in the latest step, from 0 to 4.
int BaselineWorld::wheels_in_contact() const {
  int n = 0;
  for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) n += impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

glm::vec3 BaselineWorld::car_position() const {
  const btVector3 p = impl_->chassis->getWorldTransform().getOrigin();
  return {p.x(), p.y(), p.z()};
}

}  // namespace rc
