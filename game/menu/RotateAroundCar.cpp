/*
 * Places an object at a set distance from a target, on the side its own rotation decides, then
 * carries it round each frame.
 */
#include "game/menu/RotateAroundCar.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.hpp"

namespace rc {

TypeInfo RotateAroundCar::reflect() {
  return TypeBuilder<RotateAroundCar>("RotateAroundCar")
      .field("target", &RotateAroundCar::target)
      .field("distance", &RotateAroundCar::distance);
}

void RotateAroundCar::on_start() {
  GameObject& self = object();
  const glm::quat orientation = self.rotation();
  self.set_rotation(orientation);
  // Steps back along the object's own forward axis: unrotated, with distance 10, it starts at the
  // target plus (0, 0, -10).
  self.set_position(target->position() + orientation * glm::vec3(0.0f, 0.0f, -distance));
}

void RotateAroundCar::late_update() {
  GameObject& self = object();
  const glm::vec3 pivot = target->position();
  const glm::quat turn = glm::angleAxis(glm::radians(7.0f * engine().time().delta()), glm::vec3(0.0f, 1.0f, 0.0f));
  self.set_position(pivot + turn * (self.position() - pivot));
  self.set_rotation(turn * self.rotation());
}

}  // namespace rc
