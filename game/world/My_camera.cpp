/*
 * Moves the field of view one step per update, so zoom speed depends on the frame rate.
 */
#include "game/world/My_camera.hpp"

namespace rc {

void My_camera::update() {
  Camera& camera = cam.get();
  if (Condition && camera.field_of_view < wide) {
    camera.field_of_view += step;
  } else if (!Condition && camera.field_of_view > narrow) {
    camera.field_of_view -= step;
  }
}

}  // namespace rc
