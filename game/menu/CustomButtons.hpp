#pragma once
// Makes the button on its object ignore touches on the transparent parts of its image: a touch
// where the image's alpha is below 0.1 passes to what lies under it.
#include "engine/component.hpp"

namespace rc {

class CustomButtons : public Script<CustomButtons> {
 public:
  static TypeInfo reflect();
  void on_start() override;
};

}  // namespace rc
