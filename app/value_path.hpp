#pragma once
// Value paths, read left to right one step at a time: a start (`Class`, `Class[n]`, `@TAG`,
// `@OBJECT/PATH`), then `.member[i]` steps through fields and the references they hold, and
// `.Component[k]` steps into an object's components. A step that meets an unset or destroyed
// reference makes the whole path read `none`. PLACEs are paths that end at an object.
#include <optional>
#include <string>
#include <vector>

#include "engine/value.hpp"

namespace rc {

class Engine;
class GameObject;

struct PathStep {
  std::string name;
  int index = -1;    // -1: no [i]
  std::string text;  // as written, for object names that hold a dot ("Cone 1.1")
};

struct ValuePath {
  bool from_object = false;  // starts at `@TAG` or `@OBJECT/PATH`
  std::string root;          // the class, or what follows '@'
  int instance = 0;          // Class[n]
  std::vector<PathStep> steps;
  std::string text;  // as written
};

// nullopt, with error saying what is wrong, when the text is no value path.
std::optional<ValuePath> parse_value_path(const std::string& text, std::string& error);

// Where the path leads (a value, an object, a component, a list, or MissingValue for `none`), or
// nullopt with error naming the step that does not exist and what does.
std::optional<FieldValue> resolve_path(Engine& engine, const ValuePath& path, std::string& error);
// The path's value as scripts compare it (engine `describe`).
std::optional<std::string> read_path(Engine& engine, const ValuePath& path, std::string& error);

// The object a PLACE names: a value path ending at an object or component (its object), when it
// starts with '@' or with a script class that has an instance or class-wide members (a bare
// class is its first instance's object); else a tag (first active object) and then an active
// object's name or path, dots and all.
GameObject* find_place(Engine& engine, const std::string& place, std::string& error);
// A read-time check of a PLACE's form (only `@` paths are certain to be paths before the scene
// exists); the error text or nothing.
std::optional<std::string> check_place(const std::string& place);

}  // namespace rc
