/*
 * Gives scene objects their transforms, hierarchy and components. Only local position, rotation
 * and scale are stored; world values are worked out through the parents on each call, so moving a
 * parent needs no update of its children. Changes to the tag, active flag, parent or components
 * are passed to the engine, which keeps its own records of them.
 */
#include "engine/object.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/engine.hpp"

namespace rc {

const LifeToken& life_of(const GameObject& object) { return object.life(); }
const LifeToken& life_of(const Component& component) { return component.object().life(); }

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(&engine), life_(std::make_shared<const int>(0)) {}

GameObject::~GameObject() = default;

ObjectTag& ObjectTag::operator=(std::string_view value) {
  // An unchanged tag returns early, so setting the same value every frame does not force the tag
  // index to be rebuilt.
  if (value_ == value) return *this;
  value_ = value;
  owner_->engine().tags_changed();
  return *this;
}

glm::mat4 GameObject::world_matrix() const {
  // Applied right to left: scale, then rotation, then translation, and the parent's matrix last.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position) * glm::mat4_cast(local_rotation) *
                    glm::scale(glm::mat4(1.0f), local_scale);
  return parent_ ? parent_->world_matrix() * local : local;
}

glm::vec3 GameObject::position() const {
  if (!parent_) return local_position;
  return glm::vec3(parent_->world_matrix() * glm::vec4(local_position, 1.0f));
}

glm::quat GameObject::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation : local_rotation;
}

// A product per axis that ignores rotation between the levels, so under a rotated child with
// uneven scales it only approximates the world matrix.
glm::vec3 GameObject::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale : local_scale; }

void GameObject::set_position(const glm::vec3& world) {
  if (!parent_) {
    local_position = world;
    return;
  }
  // Undoes the parent's whole transform: under an unrotated parent at x = 10 with scale 2, world x
  // = 14 is stored as local x = 2.
  local_position = glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(world, 1.0f));
}

void GameObject::set_rotation(const glm::quat& world) {
  local_rotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

namespace {
glm::quat quat_from_euler_degrees(const glm::vec3& deg) {
  const glm::vec3 r = glm::radians(deg);
  // Yaw about Y, then pitch about X, then roll about Z: the order a driving game's editor uses.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
float wrap360(float a) {
  // fmod keeps the sign of its input, so -450 gives -90 and then 270.
  a = std::fmod(a, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}
}  // namespace

void GameObject::set_euler(const glm::vec3& degrees) { set_rotation(quat_from_euler_degrees(degrees)); }
void GameObject::set_local_euler(const glm::vec3& degrees) { local_rotation = quat_from_euler_degrees(degrees); }

glm::vec3 GameObject::euler() const {
  float y = 0, x = 0, z = 0;
  // The YXZ order must match quat_from_euler_degrees, or angles read here would not restore the
  // same rotation. The result is reordered to x, y, z.
  glm::extractEulerAngleYXZ(glm::mat4_cast(rotation()), y, x, z);
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::vec3 GameObject::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 GameObject::right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 GameObject::up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

void GameObject::rotate_local(const glm::vec3& degrees) {
  // Multiplying on the right turns the object about its own axes; normalizing keeps rounding
  // errors from building up over many calls.
  local_rotation = glm::normalize(local_rotation * quat_from_euler_degrees(degrees));
}

void GameObject::look_at(const glm::vec3& target, const glm::vec3& up_dir) {
  glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-10f) return;
  dir = glm::normalize(dir);
  // With dir almost parallel to up_dir the cross product below would be close to zero, so Z stands
  // in, as when looking straight up with Y as up_dir.
  glm::vec3 u = std::abs(glm::dot(dir, up_dir)) > 0.999f ? glm::vec3(0, 0, 1) : up_dir;
  // Our forward is +Z, so build the basis directly rather than through a -Z view matrix.
  glm::vec3 right_dir = glm::normalize(glm::cross(u, dir));
  glm::vec3 true_up = glm::cross(dir, right_dir);
  glm::mat3 basis(right_dir, true_up, dir);
  set_rotation(glm::quat_cast(basis));
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  engine_->refresh_activity(*this);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Taken before the link changes, because both are computed through the old parent. Scale is not
  // carried over, so the object's world size can change even with keep_world.
  const glm::vec3 pos = position();
  const glm::quat rot = rotation();
  engine_->update_parent_link(*this, parent);
  if (keep_world) {
    set_position(pos);
    set_rotation(rot);
  }
  // The new ancestors may differ in being active, which can change this object's state too.
  engine_->refresh_activity(*this);
}

// Walks one name per level and takes the first child that matches, without going back: if two
// children are called "A" and only the second has "B", "A/B" gives null. An empty path gives the
// object itself, and inactive children are found too.
GameObject* GameObject::child(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

void GameObject::adopt(std::unique_ptr<Component> component) {
  // The owner is set and the component stored before the engine hears of it, so it can already
  // reach its object by then.
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  attach_component(*engine_, ref);
}

}  // namespace rc
