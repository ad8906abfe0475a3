#pragma once
// The menu's settings: the two volume controls, which store their slider's value every frame
// and flush it so it is on disk at once, and the steering-style marks.
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class musiccontrol : public Script<musiccontrol> {
 public:
  Ref<AudioSource> src;
  Ref<Slider> sliderr;

  static TypeInfo reflect();
  void on_start() override;
  void update() override;
  void ValueChangeCheck();
  void PlaySoundButton1();
};

class soundcontrol : public Script<soundcontrol> {
 public:
  Ref<AudioSource> src;
  Ref<Slider> slider;

  static TypeInfo reflect();
  void on_start() override;
  void update() override;
  void ValueChangeCheck();
  void PlaySoundButton1();
};

class Carcontrol : public Script<Carcontrol> {
 public:
  Ref<GameObject> steeringselect;
  Ref<GameObject> arrowselect;

  static TypeInfo reflect();
  void update() override;
  void buttontrue();
  void arrowtrue();
};

}  // namespace rc
