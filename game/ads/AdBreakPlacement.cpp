#include "game/ads/AdBreakPlacement.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "adnet/ad_views.hpp"
#include "engine/engine.hpp"

namespace rc {

namespace {

constexpr float margin = 12.0f;
constexpr glm::vec2 step{16.0f, 8.0f};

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
  // In drawing order: by canvas order, then depth first through the hierarchy.
  struct Found {
    Rect rect;
    std::pair<int, std::size_t> drawn;
  };
  std::vector<Found> found;
  std::pair<int, std::size_t> top_cover{std::numeric_limits<int>::min(), 0};
  std::size_t order = 0;
  engine.for_each_object([&](GameObject& o) {
    ++order;
    if (!o.active_in_hierarchy() || under(o, notice)) return;
    for (const auto& c : o.components()) {
      const auto* w = dynamic_cast<const Widget*>(c.get());
      if (!w || !w->visible()) continue;
      const Canvas* canvas = w->canvas();
      const std::pair<int, std::size_t> drawn{canvas ? canvas->sort_order : 0, order};
      const Rect r = w->rect(canvas_width);
      const auto* image = dynamic_cast<const Image*>(w);
      // A modal's backdrop: what lies under it is dimmed and out of reach for now.
      if (image && image->raycast_target && r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= canvas_width - 0.5f &&
          r.max.y >= canvas_height - 0.5f) {
        top_cover = std::max(top_cover, drawn);
        continue;
      }
      const bool banner = canvas && canvas->sort_order == adnet::banner_sort_order && image;
      const auto* text = dynamic_cast<const Text*>(w);
      // A bold text still empty is a heading about to be filled in (the garage's car name).
      if (dynamic_cast<const Button*>(w) || (text && text->bold) || banner) found.push_back({r, drawn});
    }
  });
  std::vector<Rect> out;
  for (const Found& f : found)
    if (f.drawn > top_cover) out.push_back(f.rect);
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

// Searches the screen in small steps for the free spot nearest the top centre, where a player
// looks for a notice; with no free spot, the one that hides least.
void AdBreakPlacement::place() {
  Image* notice = card.get_if();
  if (!notice) return;
  const float width = engine().canvas_width;
  placed_for_ = width;
  const std::vector<Rect> keep = ad_break_keep_clear(engine(), object(), width);
  const glm::vec2 size = notice->layout.size;
  const glm::vec2 wanted{width * 0.5f, margin + size.y * 0.5f};
  glm::vec2 best{(width - size.x) * 0.5f, margin};
  float least = std::numeric_limits<float>::max();
  float nearest = std::numeric_limits<float>::max();
  for (float y = margin; y + size.y <= canvas_height - margin + 0.01f; y += step.y) {
    for (float x = margin; x + size.x <= width - margin + 0.01f; x += step.x) {
      const Rect at{{x, y}, {x + size.x, y + size.y}};
      float covered = 0.0f;
      for (const Rect& r : keep) covered += overlap_area(at, r);
      const float off = glm::distance(at.center(), wanted);
      if (covered < least || (covered == least && off < nearest)) {
        least = covered;
        nearest = off;
        best = {x, y};
      }
    }
  }
  notice->layout = RectLayout::anchored({0.0f, 0.0f}, best, size);
}

}  // namespace rc
