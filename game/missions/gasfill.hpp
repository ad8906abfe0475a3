#pragma once
// The fill zone: a gauge that fills while the player's car stays inside, loses a step each time
// it drives out, and completes the level once when full.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class gasfill : public Script<gasfill> {
 public:
  Ref<Image> img;
  Ref<GameObject> game;  // the gauge's panel
  bool abc = false;      // this zone has completed the level

  static constexpr float per_second = 0.2f;
  static constexpr float leave_loss = 0.2f;

  static TypeInfo reflect();

  void on_trigger_stay(GameObject& other) override;
  void on_trigger_exit(GameObject& other) override;
};

}  // namespace rc
