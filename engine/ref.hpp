#pragma once
// Weak references between scripts and objects. Reading one whose object is gone, or that was
// never set, throws MissingReference: the failure a guarded operation skips over.
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/guard.hpp"

namespace rc {

class GameObject;
class Component;

// Each object owns one life token; references watch it.
using LifeToken = std::shared_ptr<const int>;
using LifeWatch = std::weak_ptr<const int>;

const LifeToken& life_of(const GameObject& object);
const LifeToken& life_of(const Component& component);

// Old-to-new pointers of a cloned subtree, so references inside a clone point into the clone.
struct CloneMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T& target) : watch_(life_of(target)), ptr_(&target) {}  // NOLINT: implicit by design
  Ref(T* target) {                                             // NOLINT
    if (target) {
      watch_ = life_of(*target);
      ptr_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : watch_(other.watch()), ptr_(other.get_if()) {}  // NOLINT

  T& get() const {
    if (!ptr_) throw MissingReference("reference was never set");
    if (watch_.expired()) throw MissingReference("referenced object has been destroyed");
    return *ptr_;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }
  // The target, or nullptr when it is unset or gone; never throws.
  T* get_if() const { return ptr_ && !watch_.expired() ? ptr_ : nullptr; }
  bool valid() const { return get_if() != nullptr; }
  explicit operator bool() const { return valid(); }
  bool operator==(const Ref& other) const { return get_if() == other.get_if(); }
  bool operator==(const T* other) const { return get_if() == other; }
  void reset() { *this = Ref(); }
  const LifeWatch& watch() const { return watch_; }

  // Points a reference into a cloned subtree at the clone's counterpart.
  void remap(const CloneMap& map) {
    if (!ptr_) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      if (auto it = map.objects.find(ptr_); it != map.objects.end()) *this = Ref(it->second);
    } else {
      if (auto it = map.components.find(ptr_); it != map.components.end()) *this = Ref(static_cast<T*>(it->second));
    }
  }

 private:
  LifeWatch watch_;
  T* ptr_ = nullptr;
};

}  // namespace rc
