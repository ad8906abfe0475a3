/*
 * Gives Camera a named reading of its field of view, in one static table shared by all cameras.
 */
#include "engine/render.hpp"

namespace rc {

const Readings& Camera::readings() const {
  static const Readings table = readings_with_enabled({
      reading<Camera>("field_of_view", [](const Camera& c) { return c.field_of_view; }),
  });
  return table;
}

}  // namespace rc
