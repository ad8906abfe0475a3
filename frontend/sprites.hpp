#pragma once
// The named pictures UI images can show ("lock", "star", "coin", ...), drawn in code from
// distance functions into one atlas. Most are white shapes the image colour tints; "logo",
// "coin", "gift" and "flag" carry their own colours.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace rc {

struct SpriteAtlas {
  static constexpr int cell = 128;
  static constexpr int columns = 8;
  static constexpr int rows = 4;
  int width = cell * columns;
  int height = cell * rows;
  std::vector<std::uint8_t> rgba;  // premultiplied alpha, rows top down
  std::vector<std::string> names;  // cell i holds names[i]

  // Index of a named sprite, -1 when there is no picture of that name.
  int find(std::string_view name) const;
  // u0, v0, u1, v1 of cell i.
  glm::vec4 uv(int index) const;
  // Coverage (alpha 0..1) at a point of a cell, in 0..1 cell coordinates (tests, picking).
  float alpha_at(int index, float x, float y) const;
};

SpriteAtlas build_sprite_atlas();

}  // namespace rc
