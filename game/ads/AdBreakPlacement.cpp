#include "game/ads/AdBreakPlacement.hpp"

#include <algorithm>
#include <limits>

#include "adnet/ad_views.hpp"
#include "engine/engine.hpp"

namespace rc {

namespace {

constexpr float margin = 12.0f;

// Edge spots in the order a player looks for a notice: top, then bottom, then the corners.
const RectLayout spots[] = {
    RectLayout::anchored({0.5f, 0.0f}, {0.0f, margin}, {0.0f, 0.0f}),
    RectLayout::anchored({0.5f, 1.0f}, {0.0f, -margin}, {0.0f, 0.0f}),
    RectLayout::anchored({0.0f, 0.0f}, {margin, margin}, {0.0f, 0.0f}),
    RectLayout::anchored({1.0f, 0.0f}, {-margin, margin}, {0.0f, 0.0f}),
    RectLayout::anchored({0.0f, 1.0f}, {margin, -margin}, {0.0f, 0.0f}),
    RectLayout::anchored({1.0f, 1.0f}, {-margin, -margin}, {0.0f, 0.0f}),
};

float overlap_area(const Rect& a, const Rect& b) {
  const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

bool under(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

}  // namespace

std::vector<Rect> ad_break_keep_clear(Engine& engine, const GameObject& notice, float canvas_width) {
  std::vector<Rect> out;
  engine.for_each_object([&](GameObject& o) {
    if (!o.active_in_hierarchy() || under(o, notice)) return;
    for (const auto& c : o.components()) {
      const auto* w = dynamic_cast<const Widget*>(c.get());
      if (!w || !w->visible()) continue;
      const Canvas* canvas = w->canvas();
      const bool banner = canvas && canvas->sort_order == adnet::banner_sort_order && dynamic_cast<const Image*>(w);
      const auto* text = dynamic_cast<const Text*>(w);
      if (dynamic_cast<const Button*>(w) || (text && text->bold && !text->text.empty()) || banner)
        out.push_back(w->rect(canvas_width));
    }
  });
  return out;
}

TypeInfo AdBreakPlacement::reflect() {
  return TypeBuilder<AdBreakPlacement>("AdBreakPlacement").field("card", &AdBreakPlacement::card).op("place", &AdBreakPlacement::place);
}

void AdBreakPlacement::on_enable() { place(); }

// A window resized under the notice gets it placed again.
void AdBreakPlacement::update() {
  if (engine().canvas_width != placed_for_) place();
}

void AdBreakPlacement::place() {
  Image* notice = card.get_if();
  if (!notice) return;
  const float width = engine().canvas_width;
  placed_for_ = width;
  const std::vector<Rect> keep = ad_break_keep_clear(engine(), object(), width);
  const glm::vec2 size = notice->layout.size;
  RectLayout best = notice->layout;
  float least = std::numeric_limits<float>::max();
  for (RectLayout spot : spots) {
    spot.size = size;
    notice->layout = spot;
    const Rect at = notice->rect(width);
    float covered = 0.0f;
    for (const Rect& r : keep) covered += overlap_area(at, r);
    if (covered < least) {
      least = covered;
      best = spot;
    }
    if (covered == 0.0f) break;
  }
  notice->layout = best;
}

}  // namespace rc
