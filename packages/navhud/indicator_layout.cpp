/*
 * Moves a box along a rectangle's border until it covers no obstacle. The border is treated as one
 * closed line measured by arc length: the starting position becomes an arc length, the search
 * steps away from it both ways, and each arc length becomes a point again to be tested for
 * overlap.
 */
#include "packages/navhud/indicator_layout.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

namespace {

// A point on the border at arc length s, running clockwise from the top left corner.
glm::vec2 border_point(const Rect& b, float s) {
  const glm::vec2 d = b.size();
  const float perimeter = 2.0f * (d.x + d.y);
  s = std::fmod(s, perimeter);
  // fmod keeps the sign, so a walk back past the top left corner is carried round onto the left
  // side.
  if (s < 0.0f) s += perimeter;
  if (s < d.x) return {b.min.x + s, b.min.y};
  s -= d.x;
  if (s < d.y) return {b.max.x, b.min.y + s};
  s -= d.y;
  if (s < d.x) return {b.max.x - s, b.max.y};
  s -= d.x;
  return {b.min.x, b.max.y - s};
}

// Inverse of border_point on the border itself: with a 100 by 50 border, a point 10 below the top
// right corner gives 110.
float border_arc(const Rect& b, glm::vec2 p) {
  const glm::vec2 d = b.size();
  // Onto the nearest side first, so a point a little inside still finds its place.
  const float to_top = std::abs(p.y - b.min.y), to_right = std::abs(p.x - b.max.x);
  const float to_bottom = std::abs(p.y - b.max.y), to_left = std::abs(p.x - b.min.x);
  const float nearest = std::min({to_top, to_right, to_bottom, to_left});
  const float x = std::clamp(p.x, b.min.x, b.max.x), y = std::clamp(p.y, b.min.y, b.max.y);
  if (nearest == to_top) return x - b.min.x;
  if (nearest == to_right) return d.x + (y - b.min.y);
  if (nearest == to_bottom) return d.x + d.y + (b.max.x - x);
  return 2.0f * d.x + d.y + (b.max.y - y);
}

}  // namespace

bool overlaps_any(glm::vec2 centre, glm::vec2 size, const std::vector<Rect>& obstacles) {
  const glm::vec2 lo = centre - size * 0.5f, hi = centre + size * 0.5f;
  return std::any_of(obstacles.begin(), obstacles.end(), [&](const Rect& r) {
    // Strict comparisons: boxes that only share an edge do not overlap.
    return lo.x < r.max.x && hi.x > r.min.x && lo.y < r.max.y && hi.y > r.min.y;
  });
}

std::optional<glm::vec2> clear_border_spot(glm::vec2 pos, const Rect& border, glm::vec2 size,
                                           const std::vector<Rect>& obstacles) {
  if (!overlaps_any(pos, size, obstacles)) return pos;
  const glm::vec2 d = border.size();
  const float perimeter = 2.0f * (d.x + d.y);
  if (perimeter <= 0.0f) return std::nullopt;
  const float start = border_arc(border, pos);
  constexpr float step = 6.0f;
  // Both directions are tried at each distance before going further, so the first hit is the
  // nearest to within one step. Half the perimeter each way covers the whole border.
  for (float walked = step; walked <= perimeter * 0.5f + step; walked += step)
    for (const float s : {start + walked, start - walked}) {
      const glm::vec2 p = border_point(border, s);
      if (!overlaps_any(p, size, obstacles)) return p;
    }
  return std::nullopt;
}

}  // namespace rc
