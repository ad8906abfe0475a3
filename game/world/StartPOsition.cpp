#include "game/world/StartPOsition.hpp"

#include "engine/physics/rigidbody.hpp"

namespace rc {

void StartPOsition::on_start() {
  const glm::vec3 at = object().position();
  const glm::quat turn = object().rotation();
  for (std::size_t i = 0; i < car_count; ++i) {
    GameObject& car = player.at(i).get();
    // A car already in the physics world moves with its body, else the next step puts it back.
    Rigidbody* body = car.get<Rigidbody>();
    if (body && body->in_world()) {
      body->teleport(at, turn);
    } else {
      car.set_position(at);
      car.set_rotation(turn);
    }
  }
}

}  // namespace rc
