#pragma once
// The zoom button: held, the camera's view widens toward 55 degrees; released, it narrows back
// to 40, half a degree a frame either way (the last step is not clipped).
#include "engine/component.hpp"
#include "engine/render.hpp"

namespace rc {

class My_camera : public Script<My_camera> {
 public:
  Ref<Camera> cam;
  bool Condition = false;  // the button is held

  static constexpr float wide = 55.0f;
  static constexpr float narrow = 40.0f;
  static constexpr float step = 0.5f;

  static TypeInfo reflect() {
    return TypeBuilder<My_camera>("My_camera")
        .field("cam", &My_camera::cam)
        .field("Condition", &My_camera::Condition)
        .op("btn_pressed", &My_camera::btn_pressed)
        .op("btn_released", &My_camera::btn_released);
  }
  void remap_refs(const CloneMap& map) override { cam.remap(map); }

  void btn_pressed() { Condition = true; }
  void btn_released() { Condition = false; }
  void update() override;
};

}  // namespace rc
