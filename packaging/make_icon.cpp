// Draws the 256 px application icon as PNG: the same shapes as org.roadcall.Roadcall.svg, with
// 4x4 samples per pixel so the edges are smooth. Run at build time, so no binary is committed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Point {
  double x, y;
};
struct Colour {
  double r, g, b;
};

// Even-odd test: each edge that crosses p's height to the right of p flips the result. For the
// large shape in sample and p at (128, 200), the right edge is met at x 193.3 and flips it, the
// left at 62.7 does not, so p is inside. A horizontal edge fails the first comparison, which keeps
// the divisor from being zero.
bool inside_polygon(const std::vector<Point>& poly, Point p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

bool inside_rounded_rect(Point p, double x0, double y0, double x1, double y1, double radius) {
  if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
  // The nearest point of the rectangle shrunk by radius, which must fit twice into each side or
  // clamp's bounds cross. The tile's corner (8, 8) clamps to (56, 56), 67.9 away and beyond 48, so
  // it is cut off; (8, 128) is exactly 48 away and stays.
  const double cx = std::clamp(p.x, x0 + radius, x1 - radius);
  const double cy = std::clamp(p.y, y0 + radius, y1 - radius);
  return std::hypot(p.x - cx, p.y - cy) <= radius;
}

bool inside_rect(Point p, double x, double y, double w, double h) { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }

Colour hex(std::uint32_t v) {
  return {static_cast<double>((v >> 16) & 0xff) / 255.0, static_cast<double>((v >> 8) & 0xff) / 255.0, static_cast<double>(v & 0xff) / 255.0};
}

// Colour and coverage (0: transparent) of one sample, painting the shapes back to front.
std::pair<Colour, double> sample(Point p) {
  const bool tile = inside_rounded_rect(p, 8, 8, 248, 248, 48);
  std::pair<Colour, double> out{{0, 0, 0}, 0.0};
  if (tile) {
    const double t = (p.y - 8) / 240.0;
    const Colour top = hex(0x3d8fe8), bottom = hex(0x1b4f9c);
    out = {{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t}, 1.0};
    // Painted only within the tile, so the tile's rounding trims its corner at (40, 248).
    if (inside_polygon({{40, 248}, {216, 248}, {144, 96}, {112, 96}}, p)) out.first = hex(0x3a3f47);
    const std::array<std::vector<Point>, 3> dashes = {{
        {{123, 236}, {133, 236}, {131, 204}, {125, 204}},
        {{125.5, 186}, {130.5, 186}, {129.5, 158}, {126.5, 158}},
        {{127, 140}, {129, 140}, {128.6, 118}, {127.4, 118}},
    }};
    for (const auto& d : dashes)
      if (inside_polygon(d, p)) out.first = hex(0xffd23f);
  }
  if (std::hypot(p.x - 180, p.y - 72) <= 44) out = {hex(0xffffff), 1.0};
  // Both bars are centred on (180, 72) like the disc and must come after it to show on top.
  if (inside_rect(p, 152, 63, 56, 18) || inside_rect(p, 171, 44, 18, 56)) out = {hex(0xe53935), 1.0};
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUT.png\n");
    return 2;
  }
  constexpr int size = 256, samples = 4;
  std::vector<unsigned char> pixels(size * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // Samples sit at the centres of a 4x4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel.
          const auto [c, cover] = sample({x + (sx + 0.5) / samples, y + (sy + 0.5) / samples});
          r += c.r * cover;
          g += c.g * cover;
          b += c.b * cover;
          a += cover;
        }
      }
      const std::size_t i = static_cast<std::size_t>(y * size + x) * 4;
      // Straight (not premultiplied) alpha, as PNG stores it.
      const auto channel = [&](double v) { return static_cast<unsigned char>(std::lround(std::clamp(a > 0 ? v / a : 0.0, 0.0, 1.0) * 255)); };
      pixels[i] = channel(r);
      pixels[i + 1] = channel(g);
      pixels[i + 2] = channel(b);
      pixels[i + 3] = static_cast<unsigned char>(std::lround(a / (samples * samples) * 255));
    }
  }
  if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
