/*
 * Sets the image's alpha hit threshold once at start; an object without an image is left alone.
 */
#include "game/menu/CustomButtons.hpp"

#include "engine/engine.hpp"
#include "engine/ui.hpp"

namespace rc {

TypeInfo CustomButtons::reflect() { return TypeBuilder<CustomButtons>("CustomButtons"); }

void CustomButtons::on_start() {
  if (Image* image = object().get<Image>()) image->alpha_hit_minimum = 0.1f;
}

}  // namespace rc
