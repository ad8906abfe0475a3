/*
 * Moves each listed car to this object's pose, raised by 0.05, skipping empty references. A car
 * with a body in the physics world is teleported through that body, any other through its own
 * transform.
 */
#include "game/parking/LevelStart.hpp"

#include "engine/physics/rigidbody.hpp"

namespace rc {

TypeInfo LevelStart::reflect() { return TypeBuilder<LevelStart>("LevelStart").field("cars", &LevelStart::cars); }

void LevelStart::on_start() {
  const glm::vec3 at = object().position() + glm::vec3(0.0f, 0.05f, 0.0f);
  const glm::quat turn = object().rotation();
  for (Ref<GameObject>& ref : cars) {
    GameObject* car = ref.get_if();
    if (!car) continue;
    Rigidbody* body = car->get<Rigidbody>();
    if (body && body->in_world()) {
      body->teleport(at, turn);
    } else {
      car->set_position(at);
      car->set_rotation(turn);
    }
  }
}

}  // namespace rc
