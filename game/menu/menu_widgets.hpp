#pragma once
// Small behaviours of the menu scene's own controls, beside the menu controller: what the
// garage shows of the car on display, the back key, and the notice a locked level gives.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class gui;

// The garage's look beyond the controller's fields: the display car's name, its ratings as
// bars (the controller's sliders carry the values; they are never drawn) and a mark on the
// colour the car wears.
class GarageLook : public Script<GarageLook> {
 public:
  struct Bar {
    Ref<Slider> rating;
    Ref<Image> fill;
    Ref<Text> value;
  };
  Ref<gui> menu;
  Ref<Text> car_name;
  std::vector<std::string> names;
  std::vector<Bar> bars;  // not reflected: rows of widget refs, read through the bars' own widgets
  std::vector<std::vector<Ref<GameObject>>> applied_marks;  // per car, per colour; not reflected: a nested list

  static TypeInfo reflect();
  void late_update() override;
  // The colour index car `car` wears now, or -1.
  int applied_colour(int car) const;
};

// Esc (and a gamepad's Back) is the menu's back button: it presses the back or close control
// of the topmost open panel, and on the main menu it asks whether to quit.
class MenuBackKey : public Script<MenuBackKey> {
 public:
  struct Step {
    Ref<GameObject> panel;
    Ref<Button> back;
  };
  std::vector<Step> steps;  // topmost first; not reflected: pairs of panel and button
  Ref<GameObject> busy;     // the loading panel: no way back from there

  static TypeInfo reflect();
  void update() override;
};

// A short message over the menu that goes by itself: what unlocks a locked level.
class MenuNotice : public Script<MenuNotice> {
 public:
  Ref<Text> message;
  float seconds = 2.5f;

  static TypeInfo reflect();
  void update() override;
  void show(const std::string& text);

 private:
  float left_ = 0.0f;
};

}  // namespace rc
