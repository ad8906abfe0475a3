#pragma once
// Surface textures generated in code, one per TextureKind, all tileable.
//
// RGB is light detail that the material colour tints; alpha marks paint (road lines, bay
// markings, mortar, window glass): where alpha is 0 the texel's own colour shows untinted. So
// an asphalt-grey road keeps white lines, and a red brick wall keeps grey mortar.
#include <cstdint>
#include <vector>

#include "engine/render.hpp"

namespace rc {

constexpr int texture_kind_count = static_cast<int>(TextureKind::windows) + 1;

// size x size RGBA8, rows from v = 0 upwards; deterministic.
std::vector<std::uint8_t> generate_texture(TextureKind kind, int size);

}  // namespace rc
