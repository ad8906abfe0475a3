/*
 * Draws a fixed set of small pictures by evaluating signed distances at each pixel and packs them
 * into one RGBA atlas. The sd_ helpers return a distance that is negative inside a shape and
 * positive outside, so min joins shapes, max intersects them, and max with a negated distance cuts
 * a hole. A picture function passes such distances to a Pen, which turns them into soft-edged
 * coverage and stacks the layers, so later fills lie on top. build_sprite_atlas walks the entry
 * table, and an entry's position there decides its cell, its index and its slot in the name list.
 * Lookups by name, texture rectangle or alpha then rely on that same numbering.
 */
#include "frontend/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace rc {

namespace {

using glm::vec2;
using glm::vec3;
constexpr float pi = 3.14159265f;

float sd_circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// half is the full outer half size and r rounds the corners inward, so r does not enlarge the box.
// At the centre of a box with half {0.3, 0.06} and r 0.03, q is (-0.27, -0.03) and the result is
// -0.03 - 0.03 = -0.06, the distance to the nearest side.
float sd_box(vec2 p, vec2 c, vec2 half, float r) {
  const vec2 q = glm::abs(p - c) - half + vec2(r);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A capsule: the point is projected onto the line, and the clamp holds h within the two ends,
// which makes the caps round. a and b must differ, since the projection divides by the squared
// length.
float sd_segment(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
// r is the middle of the band and w half its thickness: r 0.6 with w 0.13 covers radii 0.47 to
// 0.73.
float sd_ring(vec2 p, vec2 c, float r, float w) { return std::abs(glm::length(p - c) - r) - w; }
// Finds the nearest edge for the size of the result and counts edge crossings for its sign.
// Subtracting a constant from the result, as several pictures do, grows the outline and rounds its
// corners. Needs at least one point, and no two neighbouring points may coincide.
float sd_polygon(vec2 p, std::initializer_list<vec2> pts) {
  const vec2* v = pts.begin();
  const int n = static_cast<int>(pts.size());
  // Distances stay squared through the loop, so a single square root at the end is enough.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  // j trails i by one and starts at the last point, so the first pass handles the closing edge.
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const vec2 e = v[j] - v[i], w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // The sign flips when the edge crosses the height of p on one particular side of it. The
    // all-true and all-false cases are the two edge directions, so points may be listed clockwise
    // or counter-clockwise. Pairing >= with < makes a corner shared by two edges count once.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float sd_star(vec2 p, vec2 c, float r_out, float r_in) {
  // Five points, one straight up.
  vec2 pts[10];
  // Ten corners 36 degrees apart, tips and notches in turn: i = 0 is a tip at 90 degrees, i = 1 a
  // notch at 126.
  for (int i = 0; i < 10; ++i) {
    const float a = pi * 0.5f + pi * static_cast<float>(i) / 5.0f;
    const float r = i % 2 == 0 ? r_out : r_in;
    pts[i] = c + vec2(std::cos(a), std::sin(a)) * r;
  }
  return sd_polygon(p, {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7], pts[8], pts[9]});
}
// Counter-clockwise for positive a, in radians with y up: {0, 1} turned by 0.5 leans to the left.
vec2 rotate(vec2 p, float a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)}; }

// Paints layers over each other at one pixel, premultiplied.
struct Pen {
  glm::vec4 out{0.0f};
  // Width of one atlas pixel in the -1..1 cell coordinates: 2 / 128 = 0.015625.
  float px = 2.0f / SpriteAtlas::cell;
  // A ramp one pixel wide centred on the edge: d = 0 gives 0.5, half a pixel inside gives 1 and
  // half a pixel outside gives 0. This is what smooths the outlines.
  float cover(float d) const { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }
  // Lays the new colour over what is already there. The colour is multiplied by its own coverage
  // first, so out stays premultiplied and can go into the atlas unchanged.
  void fill(float d, vec3 c, float alpha = 1.0f) {
    const float a = cover(d) * alpha;
    out = glm::vec4(c * a, a) + out * (1.0f - a);
  }
  // Scales colour and alpha together, which leaves a real hole and keeps the result premultiplied.
  void cut(float d) { out *= 1.0f - cover(d); }
};

const vec3 white(1.0f);
// Grey for details on the white shapes; once the image colour multiplies it, it shows as a darker
// version of the same tint.
const vec3 shade(0.78f);
const vec3 dark(0.22f);

void logo(Pen& pen, vec2 p) {
  pen.fill(sd_circle(p, {0, 0}, 0.96f), {0.1f, 0.32f, 0.75f});
  pen.fill(sd_circle(p, {0, 0}, 0.86f), {0.16f, 0.5f, 0.95f});
  // Slightly smaller than the 0.86 disc; taking max with it keeps the road and its dashes from
  // spilling over the blue rim.
  const float inside = sd_circle(p, {0, 0}, 0.84f);
  // A road running into the distance, with its centre line.
  pen.fill(std::max(inside, sd_polygon(p, {{-0.7f, -0.95f}, {0.7f, -0.95f}, {0.1f, 0.1f}, {-0.1f, 0.1f}})), {0.24f, 0.26f, 0.3f});
  // The dashes shrink with distance: half height goes from 0.09 at y = -0.72 to 0.054 at y =
  // -0.12, and half width from about 0.051 to 0.039.
  for (float y : {-0.72f, -0.38f, -0.12f}) {
    const float h = 0.09f + (y + 0.72f) * -0.06f;
    pen.fill(std::max(inside, sd_box(p, {0, y}, {0.035f + (0.1f - y) * 0.02f, h}, 0.01f)), {1.0f, 0.85f, 0.2f});
  }
  // A rescue beacon above the horizon.
  pen.fill(sd_box(p, {0, 0.22f}, {0.3f, 0.06f}, 0.03f), {0.9f, 0.9f, 0.95f});
  // The second term is negative above y = 0.28, so max leaves the upper half of the circle as a
  // dome.
  pen.fill(std::max(sd_circle(p, {0, 0.28f}, 0.24f), -(p.y - 0.28f)), {0.95f, 0.2f, 0.2f});
  pen.fill(sd_circle(p, {-0.07f, 0.38f}, 0.06f), {1.0f, 0.7f, 0.7f});
  for (float a : {-0.5f, 0.0f, 0.5f}) {
    const vec2 d = rotate({0, 1}, a);
    pen.fill(sd_segment(p, vec2(0, 0.3f) + d * 0.34f, vec2(0, 0.3f) + d * 0.5f, 0.035f), white);
  }
}

void lock(Pen& pen, vec2 p) {
  // Keeps the upper half of the ring; the legs carry on from its two ends down to y = -0.1, and
  // the body, whose top is at 0.04, is painted afterwards to hide where they stop.
  const float arc = std::max(sd_ring(p, {0, 0.22f}, 0.38f, 0.1f), -(p.y - 0.22f));
  const float legs = std::min(sd_segment(p, {-0.38f, 0.22f}, {-0.38f, -0.1f}, 0.1f), sd_segment(p, {0.38f, 0.22f}, {0.38f, -0.1f}, 0.1f));
  pen.fill(std::min(arc, legs), shade);
  pen.fill(sd_box(p, {0, -0.42f}, {0.64f, 0.46f}, 0.14f), white);
  pen.fill(std::min(sd_circle(p, {0, -0.33f}, 0.13f), sd_box(p, {0, -0.52f}, {0.055f, 0.16f}, 0.02f)), dark);
}

void star(Pen& pen, vec2 p) {
  // The - 0.02f grows the larger star and rounds its tips; the smaller white one on top leaves a
  // grey rim.
  pen.fill(sd_star(p, {0, -0.04f}, 0.98f, 0.42f) - 0.02f, shade);
  pen.fill(sd_star(p, {0, -0.04f}, 0.8f, 0.34f), white);
}

void coin(Pen& pen, vec2 p) {
  pen.fill(sd_circle(p, {0, 0}, 0.94f), {0.8f, 0.52f, 0.08f});
  // The face sits 0.03 higher than the disc below it, so the rim is 0.05 wide at the top and 0.11
  // at the bottom, which gives the coin thickness.
  pen.fill(sd_circle(p, {0, 0.03f}, 0.86f), {1.0f, 0.8f, 0.2f});
  pen.fill(sd_ring(p, {0, 0.03f}, 0.66f, 0.045f), {0.88f, 0.6f, 0.1f});
  pen.fill(sd_star(p, {0, 0.0f}, 0.45f, 0.2f), {1.0f, 0.93f, 0.55f});
}

void car(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_box(p, {0, -0.18f}, {0.92f, 0.22f}, 0.12f),
                    sd_polygon(p, {{-0.55f, 0.0f}, {0.5f, 0.0f}, {0.28f, 0.42f}, {-0.38f, 0.42f}}) - 0.04f),
           white);
  pen.fill(sd_polygon(p, {{-0.46f, 0.06f}, {-0.06f, 0.06f}, {-0.06f, 0.34f}, {-0.32f, 0.34f}}), {0.35f, 0.42f, 0.5f});
  pen.fill(sd_polygon(p, {{0.02f, 0.06f}, {0.4f, 0.06f}, {0.23f, 0.34f}, {0.02f, 0.34f}}), {0.35f, 0.42f, 0.5f});
  for (float x : {-0.52f, 0.52f}) {
    pen.fill(sd_circle(p, {x, -0.42f}, 0.24f), {0.12f, 0.12f, 0.14f});
    pen.fill(sd_circle(p, {x, -0.42f}, 0.1f), {0.75f, 0.75f, 0.78f});
  }
}

void gift(Pen& pen, vec2 p) {
  const vec3 red(0.9f, 0.2f, 0.28f), red_light(0.98f, 0.32f, 0.38f), gold(1.0f, 0.84f, 0.22f);
  pen.fill(sd_box(p, {0, -0.35f}, {0.72f, 0.52f}, 0.06f), red);
  pen.fill(sd_box(p, {0, 0.3f}, {0.84f, 0.17f}, 0.06f), red_light);
  // The ribbon runs from y = -0.88 to 0.48, just past both the bottom of the box and the top of
  // the lid.
  pen.fill(sd_box(p, {0, -0.2f}, {0.13f, 0.68f}, 0.0f), gold);
  pen.fill(sd_ring(p, {-0.26f, 0.64f}, 0.17f, 0.06f), gold);
  pen.fill(sd_ring(p, {0.26f, 0.64f}, 0.17f, 0.06f), gold);
  pen.fill(sd_circle(p, {0, 0.52f}, 0.1f), gold);
}

void gear(Pen& pen, vec2 p) {
  float d = sd_circle(p, {0, 0}, 0.62f);
  for (int i = 0; i < 8; ++i) {
    // Turning the sample point backwards turns the shape forwards, so one upright tooth formula
    // gives eight teeth 45 degrees apart. Each starts at radius 0.54, inside the 0.62 disc, so no
    // gap shows.
    const vec2 q = rotate(p, -static_cast<float>(i) * pi / 4.0f);
    d = std::min(d, sd_box(q, {0, 0.74f}, {0.15f, 0.2f}, 0.05f));
  }
  pen.fill(std::max(d, -sd_circle(p, {0, 0}, 0.27f)), white);
}

void music(Pen& pen, vec2 p) {
  const float heads = std::min(sd_circle(p, {-0.42f, -0.55f}, 0.24f), sd_circle(p, {0.5f, -0.4f}, 0.24f));
  // The right edge of each stem lines up with that of its head: -0.24 + 0.06 equals -0.42 + 0.24,
  // and 0.68 + 0.06 equals 0.5 + 0.24.
  const float stems = std::min(sd_box(p, {-0.24f, 0.05f}, {0.06f, 0.6f}, 0.0f), sd_box(p, {0.68f, 0.18f}, {0.06f, 0.58f}, 0.0f));
  const float beam = sd_polygon(p, {{-0.3f, 0.5f}, {0.74f, 0.66f}, {0.74f, 0.9f}, {-0.3f, 0.74f}});
  pen.fill(std::min(heads, std::min(stems, beam)), white);
}

void sound(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_box(p, {-0.62f, 0}, {0.2f, 0.28f}, 0.04f),
                    sd_polygon(p, {{-0.5f, 0.28f}, {-0.02f, 0.68f}, {-0.02f, -0.68f}, {-0.5f, -0.28f}})),
           white);
  for (float r : {0.38f, 0.7f}) {
    const float a = std::atan2(p.y, p.x - 0.0f);
    float d = sd_ring(p, {0.0f, 0}, r, 0.065f);
    // Limits the wave to 0.85 radians either side of the x axis. Multiplying the excess angle by r
    // turns it into an arc length, so the cut ends are softened over about a pixel at both radii.
    d = std::max(d, (std::abs(a) - 0.85f) * r);
    pen.fill(std::max(d, 0.1f - p.x), white);
  }
}

void play(Pen& pen, vec2 p) { pen.fill(sd_polygon(p, {{-0.42f, 0.68f}, {0.7f, 0.0f}, {-0.42f, -0.68f}}) - 0.08f, white); }

void pause(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_box(p, {-0.32f, 0}, {0.17f, 0.7f}, 0.08f), sd_box(p, {0.32f, 0}, {0.17f, 0.7f}, 0.08f)), white);
}

void home(Pen& pen, vec2 p) {
  const float roof = sd_polygon(p, {{-0.92f, 0.02f}, {0.0f, 0.86f}, {0.92f, 0.02f}}) - 0.04f;
  const float body = sd_box(p, {0, -0.36f}, {0.6f, 0.46f}, 0.04f);
  // The door is subtracted from the joined roof and body, so it is transparent instead of painted.
  pen.fill(std::max(std::min(roof, body), -sd_box(p, {0, -0.55f}, {0.17f, 0.3f}, 0.04f)), white);
}

void restart(Pen& pen, vec2 p) {
  const float a = std::atan2(p.y, p.x);
  float d = sd_ring(p, {0, 0}, 0.6f, 0.13f);
  // A gap at the upper right, where the arrow head sits.
  if (a > 0.2f && a < 1.25f) d = std::max(d, 0.2f);
  // The arrow head is joined after the gap has been forced to a positive distance; joined earlier,
  // it would be erased along with that part of the ring.
  pen.fill(std::min(d, sd_polygon(p, {{0.28f, 0.9f}, {0.72f, 0.38f}, {0.06f, 0.36f}})), white);
}

void next(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_polygon(p, {{-0.68f, 0.66f}, {0.36f, 0.0f}, {-0.68f, -0.66f}}) - 0.06f, sd_box(p, {0.6f, 0}, {0.12f, 0.7f}, 0.05f)),
           white);
}

void arrow(Pen& pen, vec2 p, bool right) {
  // Mirroring the sample point mirrors the picture, so a single set of coordinates serves both
  // directions.
  if (!right) p.x = -p.x;
  pen.fill(std::min(sd_box(p, {-0.22f, 0}, {0.56f, 0.17f}, 0.06f),
                    sd_polygon(p, {{0.15f, 0.66f}, {0.86f, 0.0f}, {0.15f, -0.66f}}) - 0.05f),
           white);
}

void steering_wheel(Pen& pen, vec2 p) {
  float d = sd_ring(p, {0, 0}, 0.76f, 0.13f);
  d = std::min(d, sd_circle(p, {0, 0}, 0.22f));
  d = std::min(d, sd_segment(p, {-0.7f, 0.06f}, {0, 0}, 0.09f));
  d = std::min(d, sd_segment(p, {0.7f, 0.06f}, {0, 0}, 0.09f));
  d = std::min(d, sd_segment(p, {0, -0.7f}, {0, 0}, 0.09f));
  pen.fill(d, white);
  pen.fill(sd_circle(p, {0, 0}, 0.1f), shade);
}

void pedal(Pen& pen, vec2 p, bool gas) {
  const vec2 half = gas ? vec2(0.38f, 0.9f) : vec2(0.72f, 0.56f);
  pen.fill(sd_box(p, {0, 0}, half, 0.18f), white);
  const int grooves = gas ? 5 : 3;
  for (int i = 0; i < grooves; ++i) {
    // Spreads the grooves evenly from -0.62 to 0.62 of the half height: for gas they run from
    // -0.558 to 0.558 in steps of 0.279. The division needs at least two grooves.
    const float y = -half.y * 0.62f + half.y * 1.24f * static_cast<float>(i) / static_cast<float>(grooves - 1);
    pen.fill(sd_segment(p, {-half.x * 0.6f, y}, {half.x * 0.6f, y}, 0.045f), shade);
  }
}

void close_x(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_segment(p, {-0.58f, -0.58f}, {0.58f, 0.58f}, 0.15f), sd_segment(p, {-0.58f, 0.58f}, {0.58f, -0.58f}, 0.15f)), white);
}

void check(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_segment(p, {-0.66f, 0.02f}, {-0.2f, -0.48f}, 0.15f), sd_segment(p, {-0.2f, -0.48f}, {0.7f, 0.56f}, 0.15f)), white);
}

void video(Pen& pen, vec2 p) {
  pen.fill(std::min(sd_box(p, {-0.2f, 0}, {0.56f, 0.42f}, 0.12f), sd_polygon(p, {{0.3f, 0.0f}, {0.9f, 0.42f}, {0.9f, -0.42f}}) - 0.03f), white);
  pen.fill(sd_polygon(p, {{-0.34f, 0.2f}, {0.0f, 0.0f}, {-0.34f, -0.2f}}), shade);
}

void cash(Pen& pen, vec2 p) {
  pen.fill(sd_box(p, {0, 0}, {0.9f, 0.5f}, 0.08f), white);
  pen.fill(sd_ring(p, {0, 0}, 0.26f, 0.06f), shade);
  // abs turns the filled box into its outline, a band reaching 0.03 to each side of the edge.
  pen.fill(std::abs(sd_box(p, {0, 0}, {0.74f, 0.34f}, 0.05f)) - 0.03f, shade);
}

void trophy(Pen& pen, vec2 p) {
  float cup = std::max(sd_circle(p, {0, 0.2f}, 0.56f), p.y - 0.76f);
  // Squares off the top of the bowl between y = 0.48 and 0.76, giving the cup a flat rim.
  cup = std::min(cup, sd_box(p, {0, 0.62f}, {0.56f, 0.14f}, 0.0f));
  const float handles = std::min(sd_ring(p, {-0.56f, 0.4f}, 0.22f, 0.06f), sd_ring(p, {0.56f, 0.4f}, 0.22f, 0.06f));
  const float stem = std::min(sd_box(p, {0, -0.5f}, {0.09f, 0.2f}, 0.0f), sd_box(p, {0, -0.8f}, {0.42f, 0.1f}, 0.04f));
  pen.fill(std::min(cup, std::min(handles, stem)), white);
  pen.fill(sd_star(p, {0, 0.28f}, 0.26f, 0.11f), shade);
}

void flag(Pen& pen, vec2 p) {
  pen.fill(sd_box(p, {-0.72f, 0}, {0.06f, 0.92f}, 0.03f), {0.55f, 0.55f, 0.6f});
  const float cloth = sd_box(p, {0.02f, 0.4f}, {0.68f, 0.44f}, 0.02f);
  // The cloth starts at (-0.66, -0.04) and measures 1.36 by 0.88, so these steps give six squares
  // across and four up, beginning with a dark one at the lower left.
  const int cx = static_cast<int>(std::floor((p.x + 0.66f) / 0.227f)), cy = static_cast<int>(std::floor((p.y + 0.04f) / 0.22f));
  pen.fill(cloth, ((cx + cy) % 2 == 0) ? vec3(0.08f) : vec3(1.0f));
}

void info(Pen& pen, vec2 p) {
  pen.fill(sd_circle(p, {0, 0}, 0.92f), white);
  // The letter is cut out, not painted, so whatever lies behind the image shows through it.
  pen.cut(std::min(sd_circle(p, {0, 0.44f}, 0.12f), sd_box(p, {0, -0.2f}, {0.1f, 0.38f}, 0.04f)));
}

struct Entry {
  const char* name;
  std::function<void(Pen&, vec2)> draw;
};

// The order here is the cell order in the atlas, so inserting an entry shifts the index of those
// after it. The atlas has 8 * 4 = 32 cells; entries beyond that would not be drawn or named.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> list = {
      {"logo", logo},
      {"lock", lock},
      {"star", star},
      {"coin", coin},
      {"car", car},
      {"gift", gift},
      {"gear", gear},
      {"music", music},
      {"sound", sound},
      {"play", play},
      {"pause", pause},
      {"home", home},
      {"restart", restart},
      {"next", next},
      {"arrow_left", [](Pen& pen, vec2 p) { arrow(pen, p, false); }},
      {"arrow_right", [](Pen& pen, vec2 p) { arrow(pen, p, true); }},
      {"steering_wheel", steering_wheel},
      {"pedal_gas", [](Pen& pen, vec2 p) { pedal(pen, p, true); }},
      {"pedal_brake", [](Pen& pen, vec2 p) { pedal(pen, p, false); }},
      {"close", close_x},
      {"check", check},
      {"video", video},
      {"cash", cash},
      {"trophy", trophy},
      {"flag", flag},
      {"info", info},
  };
  return list;
}

}  // namespace

// An exact, case-sensitive match that returns the first hit, so a repeated name would hide the
// later one.
int SpriteAtlas::find(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// index must be a real cell number, so a -1 from find has to be ruled out first. For index 9 the
// cell is column 1, row 1, and u runs from texel 128.5 to 255.5 out of 1024.
glm::vec4 SpriteAtlas::uv(int index) const {
  const int cx = index % columns, cy = index / columns;
  // Half a texel in, so filtering never reads the neighbour cell.
  const float hu = 0.5f / static_cast<float>(width), hv = 0.5f / static_cast<float>(height);
  return {static_cast<float>(cx * cell) / static_cast<float>(width) + hu, static_cast<float>(cy * cell) / static_cast<float>(height) + hv,
          static_cast<float>((cx + 1) * cell) / static_cast<float>(width) - hu,
          static_cast<float>((cy + 1) * cell) / static_cast<float>(height) - hv};
}

float SpriteAtlas::alpha_at(int index, float x, float y) const {
  const int cx = index % columns, cy = index / columns;
  // The clamp keeps a coordinate of exactly 1.0 in its own cell: 128 becomes 127 before the cell
  // offset is added. y counts down from the top, like the stored rows.
  const int px = std::clamp(static_cast<int>(x * cell), 0, cell - 1) + cx * cell;
  const int py = std::clamp(static_cast<int>(y * cell), 0, cell - 1) + cy * cell;
  return static_cast<float>(rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4 + 3]) / 255.0f;
}

SpriteAtlas build_sprite_atlas() {
  SpriteAtlas atlas;
  // Starts fully transparent, so cells without an entry stay empty.
  atlas.rgba.assign(static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height) * 4, 0);
  const auto& list = entries();
  for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(SpriteAtlas::columns * SpriteAtlas::rows); ++i) {
    atlas.names.push_back(list[i].name);
    const int cx = static_cast<int>(i) % SpriteAtlas::columns, cy = static_cast<int>(i) / SpriteAtlas::columns;
    for (int y = 0; y < SpriteAtlas::cell; ++y) {
      for (int x = 0; x < SpriteAtlas::cell; ++x) {
        // Cell coordinates -1..1 with y up, a little margin for filtering.
        const vec2 p((static_cast<float>(x) + 0.5f) / SpriteAtlas::cell * 2.0f - 1.0f,
                     1.0f - (static_cast<float>(y) + 0.5f) / SpriteAtlas::cell * 2.0f);
        Pen pen;
        // The scale shrinks each picture: a shape edge at 1.0 lands at 1 / 1.06 = 0.943 of the
        // half cell, about 3.6 pixels short of the border. The Pen is new for each pixel, so no
        // paint carries over.
        list[i].draw(pen, p * 1.06f);
        std::uint8_t* out = &atlas.rgba[(static_cast<std::size_t>(cy * SpriteAtlas::cell + y) * static_cast<std::size_t>(atlas.width) +
                                         static_cast<std::size_t>(cx * SpriteAtlas::cell + x)) *
                                        4];
        // Adding 0.5 rounds to the nearest byte, and the clamp comes first because converting an
        // out-of-range float to an integer is undefined.
        for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(std::clamp(pen.out[c], 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
  }
  return atlas;
}

}  // namespace rc
