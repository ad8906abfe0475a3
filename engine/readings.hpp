#pragma once
// What scripts and the debug overlay may read of a platform component, by snake_case names
// (`Camera.field_of_view`): the state a player sees or hears. Each component class lists its own
// readings next to its code; script classes show their fields through reflection instead.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection.hpp"
#include "engine/value.hpp"

namespace rc {

class Component;
class GameObject;

struct Reading {
  std::string name;
  std::function<FieldValue(const Component&)> get;
};
using Readings = std::vector<Reading>;

// A reading of class C from a getter on it; the getter's result becomes a FieldValue.
template <class C, class Get>
Reading reading(std::string name, Get get) {
  return {std::move(name), [get](const Component& c) { return field_value(get(static_cast<const C&>(c))); }};
}

// `enabled`, which every component has, followed by a class's own readings.
Readings readings_with_enabled(Readings own);

const Reading* find_reading(const Readings& readings, std::string_view name);

// "Kind.reading = value" for every reading of every component on the object, in component
// order: what the overlay shows and what a value path would read.
std::vector<std::string> describe_readings(const GameObject& object);

}  // namespace rc
