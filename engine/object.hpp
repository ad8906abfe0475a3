#pragma once
// Scene objects: name, tag, hierarchy, transform, active flag and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace rc {

class Engine;

// Registers a freshly added component with the engine (defined with the engine).
void attach_component(Engine& engine, Component& component);

// An object's tag: reads as a string; setting it tells the engine, whose tag index must follow.
class ObjectTag {
 public:
  explicit ObjectTag(GameObject& owner) : owner_(&owner) {}
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag& other) { return *this = std::string_view(other.value_); }
  ObjectTag& operator=(std::string_view value);
  ObjectTag& operator=(const std::string& value) { return *this = std::string_view(value); }
  ObjectTag& operator=(const char* value) { return *this = std::string_view(value); }
  operator const std::string&() const { return value_; }  // NOLINT: reads as the string it holds
  const std::string& str() const { return value_; }
  bool empty() const { return value_.empty(); }
  bool operator==(std::string_view other) const { return value_ == other; }

 private:
  GameObject* owner_;
  std::string value_;
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  ObjectTag tag{*this};
  int layer = 0;

  // Local transform, relative to the parent.
  glm::vec3 local_position{0.0f};
  glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale{1.0f};

  glm::mat4 world_matrix() const;
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossy_scale() const;
  void set_position(const glm::vec3& world);
  void set_rotation(const glm::quat& world);
  void set_euler(const glm::vec3& degrees);  // world rotation from Euler angles (Y, X, Z order)
  glm::vec3 euler() const;                   // degrees, 0..360
  void set_local_euler(const glm::vec3& degrees);
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void translate(const glm::vec3& world_delta) { set_position(position() + world_delta); }
  void rotate_local(const glm::vec3& degrees);
  void look_at(const glm::vec3& target, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void set_parent(GameObject* parent, bool keep_world = true);
  // A descendant by a path of names ("Panel/Play"); nullptr when there is none.
  GameObject* child(std::string_view path) const;
  std::string path() const;
  bool compare_tag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    adopt(std::move(component));
    return ref;
  }
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Like get, but a missing component is a MissingReference.
  template <class T>
  T& need() const {
    if (T* t = get<T>()) return *t;
    throw MissingReference("object '" + name + "' has no such component");
  }
  template <class T>
  T* get_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->get_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void get_all_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* c : children_) c->get_all_in_children(out, include_inactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return *engine_; }
  const LifeToken& life() const { return life_; }
  bool survives_scene_load() const { return survives_; }
  bool destroy_pending() const { return destroy_pending_; }

 private:
  friend class Engine;
  void adopt(std::unique_ptr<Component> component);

  Engine* engine_;
  LifeToken life_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool survives_ = false;
  bool destroy_pending_ = false;
  bool in_scene_ = false;  // false while its scene is being built
};

}  // namespace rc
