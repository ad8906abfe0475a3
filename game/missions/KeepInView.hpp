#pragma once
// Keeps its camera turned to a target while an animation moves it: the cutscene cameras.
#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class KeepInView : public Script<KeepInView> {
 public:
  Ref<GameObject> target;
  glm::vec3 offset{0.0f};

  static TypeInfo reflect();
  void late_update() override;
};

}  // namespace rc
