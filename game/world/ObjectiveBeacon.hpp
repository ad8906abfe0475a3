#pragma once
// The one point every guidance piece follows: each frame it moves onto the first live objective,
// trying the tags in `objectives` in turn (the start point before the end point, and so on), so
// arrows, the minimap marker and the distance label all lead to the same place. With none live
// it stays where it was.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class ObjectiveBeacon : public Script<ObjectiveBeacon> {
 public:
  std::vector<std::string> objectives{"StartPoint", "EndPoint", "Gate", "FillZone", "Fire", "ChaseCar"};
  Ref<GameObject> following;  // read-out: the objective it stood on last frame

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { following.remap(map); }
  void update() override;
};

// Turns a button's press and release into two operations of a script (the zoom button).
class HoldButton : public Script<HoldButton> {
 public:
  Ref<Component> button;  // a Button
  Ref<Component> target;
  std::string press = "btn_pressed";
  std::string release = "btn_released";

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    button.remap(map);
    target.remap(map);
  }
  void update() override;

 private:
  bool held_ = false;
};

}  // namespace rc
