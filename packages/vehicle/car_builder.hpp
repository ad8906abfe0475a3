#pragma once
// Builds a complete drivable car from a tuning: body mesh and collider, rigid body, controller
// and four wheel models. Content places it and gives it its tag.
#include <string>

#include <glm/vec4.hpp>

#include "packages/vehicle/car_tuning.hpp"

namespace rc {

class Engine;
class GameObject;

struct CarLook {
  glm::vec4 color{0.85f, 0.15f, 0.12f, 1.0f};
  int body_variant = 0;
};

GameObject& build_car(Engine& engine, const CarTuning& tuning, const std::string& name = "Car",
                      GameObject* parent = nullptr, const CarLook& look = {});

}  // namespace rc
