#pragma once
// Enter (a gamepad's X) presses the go-on button of what is on screen: the first of `buttons`
// that a tap could reach now, so a panel opened over another takes the key first.
#include <vector>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class ConfirmKey : public Script<ConfirmKey> {
 public:
  std::vector<Ref<Button>> buttons;

  static TypeInfo reflect();
  void update() override;
};

}  // namespace rc
