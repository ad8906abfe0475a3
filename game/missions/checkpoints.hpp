#pragma once
// One gate of a checkpoint course: passing it counts the shared counter down and opens the next
// gate; the gate that takes the counter below zero hides the counter and arms it again.
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class checkpoints : public Script<checkpoints> {
 public:
  Ref<GameObject> nextopen;
  Ref<GameObject> checkpoint_text;
  Ref<Text> text;
  Ref<AudioSource> source;

  static constexpr int full_course = 6;

  static TypeInfo reflect();

  void on_start() override;
  void update() override;
  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
