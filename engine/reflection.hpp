/*
 * Turns member pointers into closures that work on a plain Component&. A TypeBuilder<Script>
 * collects them by name into a TypeInfo, which callers then search by name. Each closure casts the
 * component down to Script with static_cast, so a table may only be used on components of the
 * class it was built for. Reads go through the field_value overloads, and calls convert their Arg
 * to the parameter type first. The builder's methods return the builder for chaining, and build()
 * ends the chain by moving the table out.
 */
#pragma once
// The small table every script class keeps of its fields and operations, by the names the game
// uses. Buttons, delayed calls, the script runner and the debug overlay all go through it.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ref.hpp"
#include "engine/value.hpp"

namespace rc {

enum class ArgKind { none, integer, floating, text };

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::none;
  std::function<void(Component&, const Arg&)> call;
};

struct FieldInfo {
  std::string name;
  std::function<FieldValue(Component&)> get;
};

struct TypeInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  // Searches in the order of registration, so the first of two equal names wins. The result is
  // null when nothing matches; otherwise it points into the vector and dies when that reallocates
  // or is destroyed.
  const FieldInfo* field(std::string_view n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const OperationInfo* operation(std::string_view n) const {
    for (const auto& o : operations)
      if (o.name == n) return &o;
    return nullptr;
  }
};

// How a member becomes a FieldValue. Overloads cover the kinds scripts hold.
inline FieldValue field_value(bool v) { return {v}; }
inline FieldValue field_value(int v) { return {v}; }
inline FieldValue field_value(float v) { return {v}; }
// Narrowing to float loses precision: 16777217.0 is read as 16777216.
inline FieldValue field_value(double v) { return {static_cast<float>(v)}; }
inline FieldValue field_value(const std::string& v) { return {v}; }
// Becomes text with six decimals per axis: (1, 2.5, 0) reads as "1.000000 2.500000 0.000000".
inline FieldValue field_value(const glm::vec3& v) {
  return {std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z)};
}
// Takes part only for enums, which are read as their number: ArgKind::text gives 3.
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
FieldValue field_value(E v) {
  return {static_cast<int>(v)};
}
template <class T>
FieldValue field_value(const Ref<T>& ref) {
  T* target = ref.get_if();
  // A reference without a target becomes MissingValue, so no null pointer gets into a FieldValue.
  if (!target) return {MissingValue{}};
  if constexpr (std::is_same_v<T, GameObject>) {
    return {target};
  } else {
    return {static_cast<Component*>(target)};
  }
}
template <class T>
FieldValue field_value(const std::vector<T>& list) {
  FieldList out;
  out.reserve(list.size());
  // Converts item by item, so a list of references keeps its length: a missing target leaves a
  // MissingValue in its place.
  for (const auto& item : list) out.push_back(field_value(item));
  return {std::move(out)};
}

template <class Script>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::string name) { info_.name = std::move(name); }

  template <class M>
  TypeBuilder& field(std::string name, M Script::*member) {
    // Captures the pointer to the member, not its value, so every get reads the component's state
    // at that moment.
    info_.fields.push_back({std::move(name), [member](Component& c) {
                              return field_value(static_cast<Script&>(c).*member);
                            }});
    return *this;
  }

  TypeBuilder& op(std::string name, void (Script::*fn)()) {
    info_.operations.push_back(
        {std::move(name), ArgKind::none, [fn](Component& c, const Arg&) { (static_cast<Script&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (Script::*fn)(int)) {
    info_.operations.push_back({std::move(name), ArgKind::integer, [fn](Component& c, const Arg& a) {
                                  (static_cast<Script&>(c).*fn)(arg_int(a));
                                }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (Script::*fn)(float)) {
    info_.operations.push_back({std::move(name), ArgKind::floating, [fn](Component& c, const Arg& a) {
                                  (static_cast<Script&>(c).*fn)(arg_float(a));
                                }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (Script::*fn)(bool)) {
    // ArgKind has no boolean, so these register as integer: 0 passes false, and 1, 2 or -1 pass
    // true.
    info_.operations.push_back({std::move(name), ArgKind::integer, [fn](Component& c, const Arg& a) {
                                  (static_cast<Script&>(c).*fn)(arg_int(a) != 0);
                                }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (Script::*fn)(std::string)) {
    info_.operations.push_back({std::move(name), ArgKind::text, [fn](Component& c, const Arg& a) {
                                  (static_cast<Script&>(c).*fn)(arg_text(a));
                                }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (Script::*fn)(const std::string&)) {
    // The reference binds to a temporary that lasts only for this call, so an operation that keeps
    // the text must copy it.
    info_.operations.push_back({std::move(name), ArgKind::text, [fn](Component& c, const Arg& a) {
                                  (static_cast<Script&>(c).*fn)(arg_text(a));
                                }});
    return *this;
  }

  // Leaves the builder's table moved from, so call it once, after the last field and op.
  TypeInfo build() { return std::move(info_); }
  operator TypeInfo() { return build(); }  // NOLINT: lets reflect() return the builder

  static int arg_int(const Arg& a);
  static float arg_float(const Arg& a);
  static std::string arg_text(const Arg& a);

 private:
  TypeInfo info_;
};

// These must be declared above the definitions below: the calls do not depend on Script, so the
// compiler looks the names up where the template is defined.
int arg_as_int(const Arg& a);
float arg_as_float(const Arg& a);
std::string arg_as_text(const Arg& a);

template <class Script>
int TypeBuilder<Script>::arg_int(const Arg& a) {
  return arg_as_int(a);
}
template <class Script>
float TypeBuilder<Script>::arg_float(const Arg& a) {
  return arg_as_float(a);
}
template <class Script>
std::string TypeBuilder<Script>::arg_text(const Arg& a) {
  return arg_as_text(a);
}

}  // namespace rc
