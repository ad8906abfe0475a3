/*
 * Builds each surface texture by evaluating one pattern function at every texel centre and packing
 * the returned Texel into four bytes. The patterns depend only on u and v in 0..1 and keep no
 * state, so texels can be computed in any order. Variation comes from an integer hash with fixed
 * seeds, read either directly per cell or through smoothed noise and its sum of octaves. To stay
 * seamless, a pattern must use whole numbers of cells or waves across the unit square.
 */
#include "frontend/textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace rc {

namespace {

// Relies on unsigned overflow wrapping, which is well defined. The shifts feed high bits back into
// the low ones, which rand01 keeps.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits, as many as a float holds exactly; dividing by 2^24 - 1 makes both 0 and 1
// reachable.
float rand01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise that wraps every `period` cells, so textures tile.
float noise(float x, float y, int period, std::uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  // The second modulo handles negative cells: with period 8, -1 becomes 7, and 8 becomes 0.
  auto w = [period](int v) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
  const float a = rand01(w(xi), w(yi), seed), b = rand01(w(xi + 1), w(yi), seed);
  const float c = rand01(w(xi), w(yi + 1), seed), d = rand01(w(xi + 1), w(yi + 1), seed);
  // Smoothstep weights have zero slope at cell borders, so no creases show along the grid.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Fractal noise over u, v in 0..1 that tiles at the unit square.
float fbm(float u, float v, int base_period, int octaves, std::uint32_t seed) {
  float sum = 0.0f, amp = 0.5f, total = 0.0f;
  int period = base_period;
  for (int o = 0; o < octaves; ++o) {
    // Coordinates and wrap period scale together, so each octave still tiles; the seed step keeps
    // octaves from repeating one another's values.
    sum += amp * noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + static_cast<std::uint32_t>(o) * 31u);
    total += amp;
    amp *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed weights (0.9375 for four octaves) keeps the result in 0..1. Needs at
  // least one octave, or this is 0/0.
  return sum / total;
}

// The defaults, white and unpainted, are also what TextureKind::none produces.
struct Texel {
  glm::vec3 rgb{1.0f};
  bool paint = false;
};

// Distance in texture units to the nearest band centred at c (wrapping at 1).
float band(float t, float c) {
  float d = std::fabs(t - c);
  // The shorter way round: t = 0.998 against c = 0 gives 0.002, so a joint straddles the tile
  // edge.
  return std::min(d, 1.0f - d);
}

Texel asphalt(float u, float v) {
  // Fine grit over a gentle mottle: large blotches repeat visibly on big tiled surfaces.
  const float n = fbm(u, v, 16, 4, 11);
  const float fine = noise(u * 128.0f, v * 128.0f, 128, 12);
  // One random value per cell of a 4096 grid; a 256-texel texture lands on every sixteenth cell,
  // so neighbouring texels are unrelated.
  const float grit = rand01(static_cast<std::uint32_t>(u * 4096), static_cast<std::uint32_t>(v * 4096), 5);
  // Ranges from 0.75 to 1.06; generate_texture clamps the excess.
  float l = 0.82f + 0.08f * n + 0.08f * fine + (grit > 0.93f ? 0.08f : 0.0f) - (grit < 0.05f ? 0.07f : 0.0f);
  return {glm::vec3(l, l, l * 1.02f)};
}

Texel road_lines(float u, float v) {
  Texel t = asphalt(u, v);
  const float edge = 0.018f;
  const bool edge_line = std::fabs(u - 0.06f) < edge || std::fabs(u - 0.94f) < edge;
  // Painting only the lower half of v gives equal dashes and gaps when tiles repeat along the
  // road.
  const bool centre = std::fabs(u - 0.5f) < edge * 0.9f && std::fmod(v, 1.0f) < 0.5f;
  if (edge_line || centre) {
    // Slightly worn paint.
    const float wear = fbm(u * 3.0f, v, 8, 3, 77);
    t.rgb = centre ? glm::vec3(0.98f, 0.84f, 0.25f) * (0.9f + 0.1f * wear) : glm::vec3(0.95f) * (0.9f + 0.1f * wear);
    t.paint = true;
  }
  return t;
}

Texel grass(float u, float v) {
  const float n = fbm(u, v, 8, 5, 21);
  const float blades = rand01(static_cast<std::uint32_t>(u * 256), static_cast<std::uint32_t>(v * 512), 9);
  const float l = 0.78f + 0.22f * n + 0.08f * (blades - 0.5f);
  // Centred on zero: positive patches gain red and lose blue, turning yellower, and negative ones
  // do the opposite.
  const float hue = fbm(u, v, 4, 2, 3) - 0.5f;
  return {glm::vec3(l * (1.0f + 0.18f * hue), l * (1.03f), l * (0.95f - 0.1f * hue))};
}

Texel brick(float u, float v) {
  const int rows = 8, cols = 4;
  const float y = v * static_cast<float>(rows);
  const int row = static_cast<int>(std::floor(y));
  // Odd rows shift by half a brick, so x can reach 4.5 and col can be 4.
  const float x = u * static_cast<float>(cols) + (row % 2 ? 0.5f : 0.0f);
  const int col = static_cast<int>(std::floor(x));
  const float fx = x - static_cast<float>(col), fy = y - static_cast<float>(row);
  const float mortar = 0.07f;
  // Bricks are twice as long in u as they are tall in v, so halving the limit for fx gives both
  // joints the same thickness, 0.00875 of the tile.
  if (fy < mortar || fx < mortar * 0.5f) {
    const float n = fbm(u, v, 32, 2, 41);
    return {glm::vec3(0.78f + 0.08f * n, 0.76f + 0.08f * n, 0.72f + 0.08f * n), true};
  }
  // Wrapping col gives the brick cut by the tile's right edge the shade of its other half on the
  // left: col 4 becomes 0.
  const float shade = 0.8f + 0.2f * rand01(static_cast<std::uint32_t>((col % cols + cols) % cols), static_cast<std::uint32_t>(row), 13);
  const float n = fbm(u, v, 32, 3, 43);
  const float l = shade * (0.88f + 0.12f * n);
  return {glm::vec3(l, l * 0.97f, l * 0.95f)};
}

Texel parking_bay(float u, float v) {
  Texel t = asphalt(u, v);
  const float w = 0.03f;
  // A bay: lines down both sides and across the far end, open at the near end.
  if (u < w || u > 1.0f - w || v > 1.0f - w * 1.2f) {
    t.rgb = glm::vec3(0.96f);
    t.paint = true;
  }
  return t;
}

Texel concrete(float u, float v) {
  const float n = fbm(u, v, 8, 5, 51);
  const float pores = rand01(static_cast<std::uint32_t>(u * 1024), static_cast<std::uint32_t>(v * 1024), 17);
  float l = 0.86f + 0.12f * n - (pores > 0.96f ? 0.12f : 0.0f);
  // Slab joints at the tile edges.
  if (band(u, 0.0f) < 0.006f || band(v, 0.0f) < 0.006f) l *= 0.72f;
  return {glm::vec3(l)};
}

Texel checker(float u, float v) {
  // An even count of squares keeps the colours alternating across tile edges.
  const int a = static_cast<int>(std::floor(u * 8.0f)), b = static_cast<int>(std::floor(v * 8.0f));
  return {glm::vec3(((a + b) % 2 == 0) ? 1.0f : 0.3f)};
}

Texel water(float u, float v) {
  const float pi2 = 6.2831853f;
  // The multipliers of u and v are whole, so both waves meet themselves at the tile edges. w stays
  // in 0..1.
  const float w = 0.5f + 0.25f * std::sin(pi2 * (u * 3.0f + v * 2.0f) + 6.0f * fbm(u, v, 4, 3, 61)) +
                  0.25f * std::sin(pi2 * (v * 5.0f - u * 1.0f) + 4.0f * fbm(u, v, 8, 2, 62));
  Texel t{glm::vec3(0.8f + 0.2f * w, 0.85f + 0.15f * w, 0.95f + 0.05f * w)};
  // Only the highest crests turn to foam, marked as paint so the water colour does not tint it.
  if (w > 0.93f) {
    t.rgb = glm::vec3(0.92f, 0.97f, 1.0f);
    t.paint = true;
  }
  return t;
}

Texel sand(float u, float v) {
  const float ripple = 0.5f + 0.5f * std::sin(6.2831853f * (v * 12.0f + 2.0f * fbm(u, v, 4, 3, 71)));
  const float grain = rand01(static_cast<std::uint32_t>(u * 2048), static_cast<std::uint32_t>(v * 2048), 19);
  const float l = 0.84f + 0.08f * ripple + 0.08f * (grain - 0.5f);
  return {glm::vec3(l * 1.02f, l, l * 0.94f)};
}

Texel windows(float u, float v) {
  // Four by four panes per tile; wall between takes the material, glass does not.
  const float x = u * 4.0f, y = v * 4.0f;
  const float fx = x - std::floor(x), fy = y - std::floor(y);
  const float n = fbm(u, v, 16, 3, 81);
  if (fx > 0.18f && fx < 0.82f && fy > 0.22f && fy < 0.86f) {
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    // Hashed by pane, not texel, so a whole pane is lit or unlit; about one in five passes the 0.8
    // test.
    const float lit = rand01(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy), 23);
    // Sky reflection: lighter towards the top of each pane, some panes warmer (lit rooms).
    const float g = 0.25f + 0.35f * fy;
    glm::vec3 c = lit > 0.8f ? glm::vec3(0.85f, 0.78f, 0.55f) : glm::vec3(0.32f + g * 0.4f, 0.45f + g * 0.45f, 0.6f + g * 0.35f);
    // Replaces the outermost 0.04 of the glass area on each side; the frame also counts as paint.
    if (fx < 0.22f || fx > 0.78f || fy < 0.26f || fy > 0.82f) c = glm::vec3(0.55f);  // frame
    return {c, true};
  }
  const float l = 0.86f + 0.12f * n;
  return {glm::vec3(l)};
}

}  // namespace

// Expects a positive size; zero returns an empty vector.
std::vector<std::uint8_t> generate_texture(TextureKind kind, int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples texel centres: size 4 gives 0.125, 0.375, 0.625 and 0.875. Staying below 1 keeps
      // cell indices in range, such as brick row 7 at most.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      Texel t;
      switch (kind) {
        case TextureKind::none: break;
        case TextureKind::asphalt: t = asphalt(u, v); break;
        case TextureKind::road_lines: t = road_lines(u, v); break;
        case TextureKind::grass: t = grass(u, v); break;
        case TextureKind::brick: t = brick(u, v); break;
        case TextureKind::parking_bay: t = parking_bay(u, v); break;
        case TextureKind::concrete: t = concrete(u, v); break;
        case TextureKind::checker: t = checker(u, v); break;
        case TextureKind::water: t = water(u, v); break;
        case TextureKind::sand: t = sand(u, v); break;
        case TextureKind::windows: t = windows(u, v); break;
      }
      std::uint8_t* p = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u];
      // The clamp is required because some patterns exceed 1, and converting an out-of-range float
      // to a byte is undefined. Adding 0.5 rounds to nearest: 0.5 becomes 128.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(t.rgb[c], 0.0f, 1.0f) * 255.0f + 0.5f);
      p[3] = t.paint ? 0 : 255;
    }
  }
  return out;
}

}  // namespace rc
