/*
 * Puts the shared enabled reading ahead of a class's own, looks readings up by name and turns an
 * object's readings into lines of text.
 */
#include "engine/readings.hpp"

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

Readings readings_with_enabled(Readings own) {
  Readings out;
  out.reserve(own.size() + 1);
  out.push_back(reading<Component>("enabled", [](const Component& c) { return c.enabled(); }));
  for (Reading& r : own) out.push_back(std::move(r));
  return out;
}

// The first match wins. The pointer leads into the given list, so it lasts only while that list
// stays unchanged.
const Reading* find_reading(const Readings& readings, std::string_view name) {
  for (const Reading& r : readings)
    if (r.name == name) return &r;
  return nullptr;
}

std::vector<std::string> describe_readings(const GameObject& object) {
  std::vector<std::string> lines;
  for (const auto& c : object.components()) {
    const std::string kind(c->kind());
    for (const Reading& r : c->readings()) lines.push_back(kind + "." + r.name + " = " + describe(r.get(*c)));
  }
  return lines;
}

}  // namespace rc
