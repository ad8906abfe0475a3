#pragma once
// Where an off-screen indicator may sit: on the border it is clamped to, but clear of the
// widgets drawn over the view (buttons, dials, the minimap), so it never hides a control.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui.hpp"

namespace rc {

// The nearest point to `pos` along the border of `border` (walking it both ways) where a box of
// `size` centred on it overlaps none of `obstacles`; nullopt when the whole border is covered.
std::optional<glm::vec2> clear_border_spot(glm::vec2 pos, const Rect& border, glm::vec2 size,
                                           const std::vector<Rect>& obstacles);

bool overlaps_any(glm::vec2 centre, glm::vec2 size, const std::vector<Rect>& obstacles);

}  // namespace rc
