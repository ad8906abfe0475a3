#pragma once
// The look of the mission's fade-in: the full-screen overlay goes from black to clear over
// `seconds` of game time each time it is shown (the manager decides how long it stays).
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class FadeOverlay : public Script<FadeOverlay> {
 public:
  Ref<Image> image;
  float seconds = 1.0f;

  static TypeInfo reflect();
  void on_enable() override;
  void update() override;

 private:
  float elapsed_ = 0.0f;
};

}  // namespace rc
