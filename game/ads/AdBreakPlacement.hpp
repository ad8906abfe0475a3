#pragma once
// Puts the ad-break notice where it hides nothing a player reads or presses: the free spot
// nearest the top centre that leaves every shown button, heading, cash text and banner clear.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

// The rectangles the notice must keep clear of: every shown button, bold text (titles, cash,
// names) and banner, on any canvas but the notice's own, that no modal backdrop dims.
std::vector<Rect> ad_break_keep_clear(Engine& engine, const GameObject& notice, float canvas_width);

class AdBreakPlacement : public Script<AdBreakPlacement> {
 public:
  Ref<Image> card;  // the notice; its size is kept, its place chosen

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { card.remap(map); }

  void on_enable() override;
  void update() override;

  // Places the card now for the current window.
  void place();

 private:
  float placed_for_ = -1.0f;  // the canvas width last placed for
};

}  // namespace rc
