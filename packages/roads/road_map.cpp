/*
 * Catches bodies the physics world reports as fallen out and stands them on the nearest lane.
 * Enabling wraps the installed callback in one that tries put_back first and passes the body on if
 * that declines; disabling reinstates the earlier callback.
 */
#include "packages/roads/road_map.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace rc {

TypeInfo RoadMap::reflect() {
  return TypeBuilder<RoadMap>("RoadMap")
      .field("recover_min_mass", &RoadMap::recover_min_mass)
      .field("recover_height", &RoadMap::recover_height)
      .field("recovered", &RoadMap::recovered);
}

void RoadMap::on_enable() {
  PhysicsWorld& world = PhysicsWorld::of(engine());
  previous_ = world.on_body_fell_out;
  world.on_body_fell_out = [this](Rigidbody& body) {
    if (!put_back(body) && previous_) previous_(body);
  };
  hooked_ = true;
}

void RoadMap::on_disable() {
  // Without the flag, a disable with no enable before it would replace the world's callback with
  // an empty one.
  if (!hooked_) return;
  hooked_ = false;
  if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->on_body_fell_out = previous_;
  previous_ = nullptr;
}

bool RoadMap::put_back(Rigidbody& body) {
  if (!network || body.is_kinematic() || body.mass < recover_min_mass) return false;
  const std::optional<LanePoint> lane = network->nearest(body.object().position());
  if (!lane) return false;
  // Yaw 0 faces +Z, hence x first: a lane along +X gives 90 degrees.
  const float yaw = std::atan2(lane->direction.x, lane->direction.z);
  // At rest: the teleport drops the velocity it fell with.
  body.teleport(lane->position + glm::vec3(0.0f, recover_height, 0.0f), glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  ++recovered;
  log().info("put back on the road: " + body.object().name);
  return true;
}

}  // namespace rc
