/*
 * Turns collider descriptions into Bullet shapes and keeps the records of scenery and triggers.
 * attach_fixed() creates such a record and hands it to build_fixed_shape(), which gets a shape
 * from make_shape(), sets material and pose, and puts the object into the world. rebuild_body()
 * uses make_shape() too, once per part. Triangle shapes read vertices and indices straight from
 * the record, so those arrays must live as long as the shape and must not change while it is in
 * the world.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.hpp"
#include "engine/physics/world_impl.hpp"

namespace rc {

namespace {
// Replaces a size that is zero, negative or not finite, before the object's scale is applied.
constexpr float min_extent = 0.01f;
constexpr float large_box_half = 50.0f;
}  // namespace

// Returns the shape with the object's scale worked into its dimensions, or null when a mesh has no
// usable triangle. Bad sizes and scales are logged and replaced, so the other kinds still yield a
// shape. Position and center are the caller's concern.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::make_shape(Collider& c, const glm::vec3& raw_scale, Proxy& owner_proxy) {
  const ShapeDesc d = c.shape();
  const std::string who = std::string(c.kind()) + " on '" + c.object().path() + "'";
  glm::vec3 s = glm::abs(raw_scale);
  if (!finite(s) || s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f) {
    log().warning(who + ": object scale " + text(raw_scale) + " is degenerate; using scale 1");
    s = glm::vec3(1.0f);
  }
  auto positive = [&](float v, const char* what) {
    if (v > 0.0f && std::isfinite(v)) return v;
    log().warning(who + ": " + what + " " + std::to_string(v) + " is not a positive size; using " + std::to_string(min_extent));
    return min_extent;
  };
  auto thin_margin = [](btCollisionShape& shape, float smallest_half) {
    // The margin is a fifth of the smallest half extent, kept within 0.001 and 0.04, so that it
    // does not swamp a thin shape. A half extent of 0.05 gives 0.01; from 0.2 upwards it is 0.04.
    shape.setMargin(std::min(0.04f, std::max(0.001f, 0.2f * smallest_half)));
  };
  switch (d.kind) {
    case ShapeDesc::Kind::box: {
      glm::vec3 size = d.size;
      size.x = positive(size.x, "size x");
      size.y = positive(size.y, "size y");
      size.z = positive(size.z, "size z");
      const glm::vec3 half = size * s * 0.5f;
      // Rays against a convex box lose precision once it is a few hundred metres across (the
      // wheels fall through a big ground slab), so large static boxes become twelve triangles.
      if (owner_proxy.kind == Proxy::Kind::fixed && std::max({half.x, half.y, half.z}) > large_box_half) {
        owner_proxy.mesh_vertices.clear();
        // Bits 0, 1 and 2 of i choose the sign of x, y and z, so corner 5 is (+x,-y,+z). The index
        // table relies on this numbering.
        for (int i = 0; i < 8; ++i)
          owner_proxy.mesh_vertices.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        owner_proxy.mesh_indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        // Bullet keeps these pointers and copies nothing, so both vectors must be filled before
        // data() is taken. The stride is a whole btVector3, which steps over its fourth scalar.
        owner_proxy.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
            12, owner_proxy.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)), 8,
            reinterpret_cast<btScalar*>(owner_proxy.mesh_vertices.data()), static_cast<int>(sizeof(btVector3)));
        return std::make_unique<btBvhTriangleMeshShape>(owner_proxy.mesh_array.get(), true);
      }
      auto box = std::make_unique<btBoxShape>(to_bt(half));
      thin_margin(*box, std::min({half.x, half.y, half.z}));
      return box;
    }
    case ShapeDesc::Kind::sphere: {
      // A Bullet sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale
      // (1,2,1) gives 1.
      const float r = positive(d.size.x, "radius") * std::max({s.x, s.y, s.z});
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeDesc::Kind::capsule:
    case ShapeDesc::Kind::cylinder: {
      const int axis = std::clamp(d.axis, 0, 2);
      const float axial = s[axis];
      // The two axes across the shape share one radius, so the larger scale is taken. For axis 1
      // these are s[2] and s[0].
      const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = positive(d.size.x, "radius") * radial;
      const float h = positive(d.size.y, "height") * axial;
      if (d.kind == ShapeDesc::Kind::capsule) {
        // Bullet measures a capsule between the centres of its caps. Height 2 with radius 0.5
        // leaves 1; height 0.8 leaves 0, a sphere of diameter 1.
        const float mid = std::max(h - 2.0f * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, mid);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, mid);
        return std::make_unique<btCapsuleShape>(r, mid);
      }
      std::unique_ptr<btCollisionShape> cyl;
      if (axis == 0) {
        cyl = std::make_unique<btCylinderShapeX>(btVector3(h * 0.5f, r, r));
      } else if (axis == 2) {
        cyl = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h * 0.5f));
      } else {
        cyl = std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r));
      }
      thin_margin(*cyl, std::min(r, h * 0.5f));
      return cyl;
    }
    case ShapeDesc::Kind::mesh: {
      auto* mc = dynamic_cast<MeshCollider*>(&c);
      const TriangleMesh* mesh = mc ? mc->mesh.get() : nullptr;
      if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
        log().warning(who + ": the mesh has no triangles; left out of the world");
        return nullptr;
      }
      owner_proxy.mesh_vertices.clear();
      owner_proxy.mesh_indices.clear();
      owner_proxy.mesh_vertices.reserve(mesh->vertices.size());
      // Uses raw_scale so that a negative scale mirrors the mesh: x = 2 at scale -1 becomes -2.
      // Vertices are copied without gaps, even bad ones, because the indices refer to positions in
      // the source list.
      for (const glm::vec3& v : mesh->vertices) owner_proxy.mesh_vertices.push_back(to_bt(v * raw_scale));
      std::size_t dropped = 0;
      // An incomplete triangle at the end is ignored: 7 indices give 2 triangles.
      for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const std::uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
        const std::size_t n = mesh->vertices.size();
        if (i0 >= n || i1 >= n || i2 >= n || !finite(mesh->vertices[i0]) || !finite(mesh->vertices[i1]) ||
            !finite(mesh->vertices[i2])) {
          ++dropped;
          continue;
        }
        owner_proxy.mesh_indices.push_back(static_cast<int>(i0));
        owner_proxy.mesh_indices.push_back(static_cast<int>(i1));
        owner_proxy.mesh_indices.push_back(static_cast<int>(i2));
      }
      if (dropped) log().warning(who + ": " + std::to_string(dropped) + " triangles with bad indices or points left out");
      if (owner_proxy.mesh_indices.empty()) {
        log().warning(who + ": no usable triangles; left out of the world");
        return nullptr;
      }
      owner_proxy.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(owner_proxy.mesh_indices.size() / 3), owner_proxy.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(owner_proxy.mesh_vertices.size()), reinterpret_cast<btScalar*>(owner_proxy.mesh_vertices.data()),
          static_cast<int>(sizeof(btVector3)));
      return std::make_unique<btBvhTriangleMeshShape>(owner_proxy.mesh_array.get(), true);
    }
  }
  return nullptr;
}

// Rebuilds shape, material and pose of a record that has a single collider. With no shape it
// returns early and the record stays out of the world, where pre_step() skips it until a later
// mark() brings it back here.
void PhysicsWorld::Impl::build_fixed_shape(Proxy& p, Collider& c) {
  const bool was_in = p.in_world;
  // Must come before make_shape(), which may overwrite the arrays the current triangle shape is
  // reading.
  remove_from_world(p);
  const glm::vec3 scale = c.object().lossy_scale();
  p.shape = make_shape(c, scale, p);
  glm::vec3 center = c.center;
  if (!finite(center)) {
    log().warning(std::string(c.kind()) + " on '" + c.object().path() + "': center " + text(center) + " is not finite; using 0");
    center = glm::vec3(0.0f);
  }
  p.offset = btTransform(btQuaternion::getIdentity(), to_bt(center * scale));
  p.have_last = false;
  if (!p.shape) return;
  p.object->setCollisionShape(p.shape.get());
  p.object->setFriction(c.material.friction);
  p.object->setRestitution(std::clamp(c.material.bounciness, 0.0f, 1.0f));
  glm::vec3 pos;
  glm::quat rot;
  world_pose(c.object(), pos, rot);
  if (!finite(pos) || !finite(rot)) {
    log().warning(std::string(c.kind()) + " on '" + c.object().path() + "': position " + text(pos) +
                  " is not finite; placed at the origin");
    pos = glm::vec3(0.0f);
    rot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The object is moved as well, so that scene and physics agree on the replacement pose.
    c.object().set_position(pos);
    c.object().set_rotation(rot);
  }
  p.object->setWorldTransform(pose(pos, rot) * p.offset);
  p.last_position = pos;
  p.last_rotation = rot;
  p.have_last = true;
  (void)was_in;
  // Added after the transform is set, so the broadphase box starts in the right place.
  add_to_world(p);
}

// Expects a collider without a record; sync_structure() detaches it first. A trigger's body is
// kept in the record's rb, while the collider's own body_ stays null.
void PhysicsWorld::Impl::attach_fixed(Collider& c, Rigidbody* rides_on) {
  auto p = std::make_unique<Proxy>();
  p->kind = c.is_trigger ? Proxy::Kind::trigger : Proxy::Kind::fixed;
  p->rb = rides_on;
  p->source = &c.object();
  p->source_watch = c.object().life();
  p->layer = c.object().layer;
  p->colliders.push_back(&c);
  p->object = std::make_unique<btCollisionObject>();
  p->object->setUserPointer(p.get());
  if (c.is_trigger) {
    p->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Triggers stay awake so a body resting inside one keeps overlapping it.
    p->object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    p->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    p->object->setActivationState(ISLAND_SLEEPING);
  }
  c.proxy_ = p.get();
  c.body_ = nullptr;
  c.world_ = &owner;
  if (!c.serial_) c.serial_ = next_serial++;
  // p is empty after the move, but the record itself stays where it is on the heap, so this
  // reference holds.
  Proxy& ref = *p;
  fixed.push_back(std::move(p));
  build_fixed_shape(ref, c);
}

}  // namespace rc
