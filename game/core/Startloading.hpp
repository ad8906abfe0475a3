#pragma once
// The level loader on the menu's loading panel: a percentage bar that eases towards full and,
// at 95 %, opens the level scene of the chosen mode once.
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class Startloading : public Script<Startloading> {
 public:
  Ref<Image> load;
  Ref<Text> loadingtext;
  float speed = 1.0f;
  bool once = false;
  bool showads = false;

  static TypeInfo reflect();
  void update() override;

  void remap_refs(const CloneMap& map) override {
    load.remap(map);
    loadingtext.remap(map);
  }
};

}  // namespace rc
