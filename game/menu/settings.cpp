#include "game/menu/settings.hpp"

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

namespace {

// The start shared by both volume controls: the key gets its first value of 1.0, the source
// takes the stored value, the slider shows it and only then starts reporting changes.
template <class Control>
void start_volume_control(Control& control, Ref<Slider>& slider, const std::string& volume_key) {
  control.src = control.object().template need<AudioSource>();
  Prefs& prefs = control.engine().prefs();
  if (!prefs.has_key(volume_key)) prefs.set_float(volume_key, 1.0f);
  control.src->volume = prefs.get_float(volume_key);
  slider->set_value(control.src->volume);
  Ref<Control> self(&control);
  slider->on_value_changed = [self](float) {
    if (Control* c = self.get_if()) c->ValueChangeCheck();
  };
}

template <class Control>
void store_volume(Control& control, const std::string& volume_key) {
  Prefs& prefs = control.engine().prefs();
  prefs.set_float(volume_key, control.src->volume);
  // Every frame, as the store's only explicit flushes; an unchanged store writes nothing.
  prefs.flush();
}

}  // namespace

TypeInfo musiccontrol::reflect() {
  return TypeBuilder<musiccontrol>("musiccontrol")
      .field("src", &musiccontrol::src)
      .field("sliderr", &musiccontrol::sliderr)
      .op("ValueChangeCheck", &musiccontrol::ValueChangeCheck)
      .op("PlaySoundButton1", &musiccontrol::PlaySoundButton1);
}

void musiccontrol::on_start() { start_volume_control(*this, sliderr, key::musicVol); }
void musiccontrol::update() { store_volume(*this, key::musicVol); }

void musiccontrol::ValueChangeCheck() {
  src->volume = sliderr->value();
  // The stored key still holds last frame's volume, so the master follows one frame behind.
  engine().audio().set_master_volume(engine().prefs().get_float(key::musicVol));
}

void musiccontrol::PlaySoundButton1() { src->play(); }

TypeInfo soundcontrol::reflect() {
  return TypeBuilder<soundcontrol>("soundcontrol")
      .field("src", &soundcontrol::src)
      .field("slider", &soundcontrol::slider)
      .op("ValueChangeCheck", &soundcontrol::ValueChangeCheck)
      .op("PlaySoundButton1", &soundcontrol::PlaySoundButton1);
}

void soundcontrol::on_start() { start_volume_control(*this, slider, key::CurVol); }
void soundcontrol::update() { store_volume(*this, key::CurVol); }
void soundcontrol::ValueChangeCheck() { src->volume = slider->value(); }
void soundcontrol::PlaySoundButton1() { src->play(); }

TypeInfo Carcontrol::reflect() {
  return TypeBuilder<Carcontrol>("Carcontrol")
      .field("steeringselect", &Carcontrol::steeringselect)
      .field("arrowselect", &Carcontrol::arrowselect)
      .op("buttontrue", &Carcontrol::buttontrue)
      .op("arrowtrue", &Carcontrol::arrowtrue);
}

void Carcontrol::update() {
  const int style = engine().prefs().get_int(key::control);
  if (style == 1) {
    arrowselect->set_active(false);
    steeringselect->set_active(true);
  } else if (style == 2) {
    arrowselect->set_active(true);
    steeringselect->set_active(false);
  }
}

void Carcontrol::buttontrue() {
  steeringselect->set_active(true);
  arrowselect->set_active(false);
  engine().prefs().set_int(key::control, 1);
}

void Carcontrol::arrowtrue() {
  steeringselect->set_active(false);
  arrowselect->set_active(true);
  engine().prefs().set_int(key::control, 2);
}

}  // namespace rc
