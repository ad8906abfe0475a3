#pragma once
// The countdown bar: it fills a fixed step a frame from the instructions' Next on, sounds a
// warning near the end and fails the level when full, unless the level is already won.
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class CountdownScript : public Script<CountdownScript> {
 public:
  Ref<GameObject> Timeer;
  float timer = 1.0f;  // larger is slower: about timer / 0.003 frames from empty to full
  Ref<Image> img;
  Ref<AudioSource> aud;

  static TypeInfo reflect();

  void on_start() override;
  void update() override;
};

}  // namespace rc
