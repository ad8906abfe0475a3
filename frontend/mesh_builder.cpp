/*
 * Generates the vertices, indices and bounds of the game's shapes in code, from plain solids to
 * road pieces, cars and people. build_mesh creates one Builder, hands it to the function for the
 * requested kind and returns what finish() moves out. Those functions set the builder's current
 * colour and glow, then add faces, prisms, lathes or single vertices, which pick up that state.
 * Because the state lingers, a part that changes it has to put it back before the next part is
 * drawn. Some shapes are laid out along a handy axis first and turned into place at the end.
 */
#include "frontend/mesh_builder.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace rc {

namespace {

constexpr float pi = glm::pi<float>();

// Clamps and rounds to bytes, so 0.5 becomes 128. Alpha is a flag here, not opacity: 255 marks a
// colour that takes the material, 0 one that keeps its own.
glm::u8vec4 rgb(float r, float g, float b, bool tinted) {
  auto c = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {c(r), c(g), c(b), tinted ? 255 : 0};
}

const glm::u8vec4 paint = {255, 255, 255, 255};  // takes the material
const glm::u8vec4 glass = rgb(0.16f, 0.22f, 0.3f, false);
const glm::u8vec4 rubber = rgb(0.09f, 0.09f, 0.1f, false);
const glm::u8vec4 trim = rgb(0.14f, 0.14f, 0.16f, false);

// Emits triangles with the winding fixed against an outward hint, so shapes can be written as
// point lists without keeping track of orientation by hand.
class Builder {
 public:
  // Copied into vertices as they are added, so a change affects later geometry and leaves earlier
  // geometry alone.
  glm::u8vec4 color = paint;
  std::uint8_t glow = 0;

  // Appends without looking for duplicates and returns the new index. Corners are shared only
  // where a caller reuses that index.
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    v.color = color;
    v.glow = glow;
    data.vertices.push_back(v);
    return static_cast<std::uint32_t>(data.vertices.size() - 1);
  }
  // Swaps two corners when the cross product points against the hint, so the triangle ends up
  // counter-clockwise seen from the outward side. The hint needs a rough direction, not unit
  // length. A hint at right angles to the triangle gives 0 and leaves the order as it came.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
    const glm::vec3 pa = data.vertices[a].position, pb = data.vertices[b].position, pc = data.vertices[c].position;
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0.0f) std::swap(b, c);
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  // A flat face of 3+ points in order around a convex outline.
  void face(const std::vector<glm::vec3>& pts, glm::vec3 outward, const std::vector<glm::vec2>& uvs = {}) {
    // Newell's normal: robust when the first points happen to be in a line.
    glm::vec3 n(0.0f);
    // Sums over the edges, wrapping from the last point to the first. The result is twice the area
    // along the normal: a unit square gives length 2.
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const glm::vec3 a = pts[i], c = pts[(i + 1) % pts.size()];
      n += glm::vec3((a.y - c.y) * (a.z + c.z), (a.z - c.z) * (a.x + c.x), (a.x - c.x) * (a.y + c.y));
    }
    // An outline with no area has no normal of its own, and normalising zero would spread NaN. The
    // hint takes over, so it must not be zero itself.
    if (glm::dot(n, n) < 1e-20f) n = outward;
    n = glm::normalize(n);
    // Points may run either way round the outline. The hint settles the side here, and triangle()
    // settles the winding from the resulting normal.
    if (glm::dot(n, outward) < 0.0f) n = -n;
    std::vector<std::uint32_t> ids;
    // The face gets its own vertices, so neighbouring faces keep hard edges between them. Points
    // beyond the end of uvs get (0, 0), which lets callers leave the list out.
    for (std::size_t i = 0; i < pts.size(); ++i) ids.push_back(vertex(pts[i], n, i < uvs.size() ? uvs[i] : glm::vec2(0.0f)));
    // A fan from the first point: five points give (0,1,2), (0,2,3) and (0,3,4). On an outline
    // with a dent these triangles could spill outside it, which is why it must be convex.
    for (std::size_t i = 1; i + 1 < ids.size(); ++i) triangle(ids[0], ids[i], ids[i + 1], n);
  }
  // The corners must go round the edge, not zigzag, since the UV square is assigned to them in
  // that order.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
    face({a, b, c, d}, outward, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  }
  void box(glm::vec3 lo, glm::vec3 hi) {
    // Corners 0 to 3 go round the lo.z side and 4 to 7 repeat them at hi.z. The six faces below
    // add four vertices apiece, 24 in total, so every edge stays sharp.
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto f = [&](int a, int b, int cc, int d, glm::vec3 n) {
      face({c[a], c[b], c[cc], c[d]}, n, {uv[0], uv[1], uv[2], uv[3]});
    };
    f(0, 1, 2, 3, {0, 0, -1});
    f(5, 4, 7, 6, {0, 0, 1});
    f(4, 0, 3, 7, {-1, 0, 0});
    f(1, 5, 6, 2, {1, 0, 0});
    f(3, 2, 6, 7, {0, 1, 0});
    f(4, 5, 1, 0, {0, -1, 0});
  }
  // A convex outline in the (z, y) plane swept across x from x0 to x1; side faces flat.
  void prism_x(const std::vector<glm::vec2>& zy, float x0, float x1, bool caps = true) {
    // The mean of the points lies inside a convex outline, so the way from it to an edge's middle
    // is a usable outward hint for that edge.
    glm::vec2 centre(0.0f);
    for (auto p : zy) centre += p;
    centre /= static_cast<float>(zy.size());
    for (std::size_t i = 0; i < zy.size(); ++i) {
      const glm::vec2 a = zy[i], b = zy[(i + 1) % zy.size()];
      const glm::vec2 mid = (a + b) * 0.5f - centre;
      // The outline stores (z, y), so .x goes to z and .y to y. The same swap is made for the caps
      // below.
      quad({x0, a.y, a.x}, {x1, a.y, a.x}, {x1, b.y, b.x}, {x0, b.y, b.x}, {0.0f, mid.y, mid.x});
    }
    // Without caps the ends stay open, which suits pieces whose ends are hidden by a neighbour, as
    // build_kerb's inner ones are.
    if (!caps) return;
    std::vector<glm::vec3> left, right;
    for (auto p : zy) {
      left.push_back({x0, p.y, p.x});
      right.push_back({x1, p.y, p.x});
    }
    face(left, {-1, 0, 0});
    face(right, {1, 0, 0});
  }
  // A surface of revolution around the y axis. Profiles run so that the outside lies to their
  // right in (r, y). Smooth ones share vertices around and along; faceted ones have flat quads.
  void lathe(const std::vector<glm::vec2>& profile_ry, int segments, bool smooth) {
    if (smooth) {
      lathe_smooth(profile_ry, segments);
      return;
    }
    for (std::size_t k = 0; k + 1 < profile_ry.size(); ++k) {
      const glm::vec2 a = profile_ry[k], b = profile_ry[k + 1];
      const glm::vec2 edge = b - a;
      // Repeated profile points make an edge without a direction, which could not be normalised.
      if (glm::dot(edge, edge) < 1e-12f) continue;
      // Turns the edge a quarter to its right. A cylinder wall going up has edge (0, 1) and gets
      // (1, 0), straight out from the axis. A profile listed the other way round would face
      // inwards.
      const glm::vec2 n2 = glm::normalize(glm::vec2(edge.y, -edge.x));
      for (int s = 0; s < segments; ++s) {
        const float t0 = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 2.0f * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(t0), 0.0f, std::sin(t0)), d1(std::cos(t1), 0.0f, std::sin(t1));
        const glm::vec3 p00 = d0 * a.x + glm::vec3(0, a.y, 0), p01 = d1 * a.x + glm::vec3(0, a.y, 0);
        const glm::vec3 p10 = d0 * b.x + glm::vec3(0, b.y, 0), p11 = d1 * b.x + glm::vec3(0, b.y, 0);
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        const float v0 = static_cast<float>(k) / static_cast<float>(profile_ry.size() - 1);
        const float v1 = static_cast<float>(k + 1) / static_cast<float>(profile_ry.size() - 1);
        // The hint uses the direction through the middle of the segment, so it suits the flat quad
        // as a whole and not just one of its sides.
        const glm::vec3 mid = glm::normalize(d0 + d1);
        const glm::vec3 out = mid * n2.x + glm::vec3(0, n2.y, 0);
        // Where the profile touches the axis, one ring shrinks to a point and the quad becomes a
        // triangle. The tip of build_cone takes this branch; the next one handles a start on the
        // axis.
        if (glm::distance(p10, p11) < 1e-6f)
          face({p00, p01, p10}, out, {{u0, v0}, {u1, v0}, {u0, v1}});
        else if (glm::distance(p00, p01) < 1e-6f)
          face({p00, p11, p10}, out, {{u0, v0}, {u1, v1}, {u0, v1}});
        else
          face({p00, p01, p11, p10}, out, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
      }
    }
  }
  void lathe_smooth(const std::vector<glm::vec2>& profile, int segments) {
    // Per profile point, the mean of its edges' normals.
    std::vector<glm::vec2> normals(profile.size(), glm::vec2(0.0f));
    // Adds each edge's normal to both of its end points. An inner point thus blends two edges,
    // while the first and last keep the slope of their single edge.
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
      const glm::vec2 edge = profile[k + 1] - profile[k];
      if (glm::dot(edge, edge) < 1e-12f) continue;
      const glm::vec2 n = glm::normalize(glm::vec2(edge.y, -edge.x));
      normals[k] += n;
      normals[k + 1] += n;
    }
    // The builder may already hold other parts, so row indices start from the current vertex
    // count.
    const auto first = static_cast<std::uint32_t>(data.vertices.size());
    // One vertex more than there are segments: the seam is stored twice, with u = 0 and u = 1.
    // Sharing it would run the whole texture backwards across the last segment.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t k = 0; k < profile.size(); ++k) {
      // Normals that cancel out, or a point with no usable edge, fall back to pointing straight
      // away from the axis.
      const glm::vec2 n2 = glm::dot(normals[k], normals[k]) > 0.0f ? glm::normalize(normals[k]) : glm::vec2(1.0f, 0.0f);
      for (int s = 0; s <= segments; ++s) {
        const float t = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 d(std::cos(t), 0.0f, std::sin(t));
        // v divides by the number of profile edges, so a profile needs at least two points.
        vertex(d * profile[k].x + glm::vec3(0, profile[k].y, 0), glm::normalize(d * n2.x + glm::vec3(0, n2.y, 0)),
               {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(k) / static_cast<float>(profile.size() - 1)});
      }
    }
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
      for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(s);
        const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
        // The two normals at opposite corners of the cell, added together, point outwards for both
        // of its triangles.
        const glm::vec3 out = data.vertices[a].normal + data.vertices[d].normal;
        const auto area = [&](std::uint32_t i, std::uint32_t j, std::uint32_t l) {
          return glm::length(glm::cross(data.vertices[j].position - data.vertices[i].position, data.vertices[l].position - data.vertices[i].position));
        };
        // On the axis a whole row sits at one point, so one triangle of each cell there has no
        // area and is dropped. The measure is the cross product's length, twice the real area.
        if (area(a, b, d) > 1e-10f) triangle(a, b, d, out);
        if (area(a, d, c) > 1e-10f) triangle(a, d, c, out);
      }
    }
  }
  // A flat disc facing +y or -y at height y.
  void disc(float radius, float y, bool up, int segments) {
    // Angles start and step as in lathe(), so with equal segment counts the disc's rim lands on
    // the lathe's edge without gaps. The UVs trace a circle that just fits the unit square.
    std::vector<glm::vec3> pts;
    std::vector<glm::vec2> uvs;
    for (int s = 0; s < segments; ++s) {
      const float t = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
      pts.push_back({std::cos(t) * radius, y, std::sin(t) * radius});
      uvs.push_back({0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    face(pts, {0.0f, up ? 1.0f : -1.0f, 0.0f}, uvs);
  }

  // Applies fn to every position (and rotates normals the same way for rigid maps).
  void transform_from(std::size_t first, glm::mat3 m, glm::vec3 offset) {
    // The inverse transpose keeps normals at right angles to the surface even under uneven
    // scaling, so m must be invertible. Indices are left alone: a mirroring m turns the triangles
    // inside out and the caller has to flip them, as build_kerb does.
    const glm::mat3 nm = glm::transpose(glm::inverse(m));
    for (std::size_t i = first; i < data.vertices.size(); ++i) {
      data.vertices[i].position = m * data.vertices[i].position + offset;
      data.vertices[i].normal = glm::normalize(nm * data.vertices[i].normal);
    }
  }

  // Ends the build: the bounds start from the first vertex, so that the origin is not drawn in by
  // mistake, and the data is moved out, leaving the builder spent. An empty mesh keeps the bounds
  // MeshData started with.
  MeshData finish() {
    if (!data.vertices.empty()) {
      data.bounds_min = data.bounds_max = data.vertices[0].position;
      for (const auto& v : data.vertices) {
        data.bounds_min = glm::min(data.bounds_min, v.position);
        data.bounds_max = glm::max(data.bounds_max, v.position);
      }
    }
    return std::move(data);
  }

  // Open to the build functions, which read vertex counts and normals from it and sometimes edit
  // vertices in place.
  MeshData data;
};

// ---- simple solids (unit size) ----

void build_box(Builder& b) { b.box(glm::vec3(-0.5f), glm::vec3(0.5f)); }

// A single sheet at y = 0 that faces up, with no underside.
void build_plane(Builder& b) {
  b.face({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}, {0, 1, 0},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// The smooth wall and the flat discs have separate vertices along the rim, so light rounds the
// side but breaks sharply at the top and bottom. One seg value serves all three parts to keep the
// rims together.
void build_cylinder(Builder& b, int detail) {
  const int seg = detail == 0 ? 20 : 7;
  b.lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, seg, true);
  b.disc(0.5f, 0.5f, true, seg);
  b.disc(0.5f, -0.5f, false, seg);
}

// Faceted, so each side gets one flat normal. The profile edge (-0.5, 1) gives a normal leaning up
// at about (0.89, 0.45).
void build_cone(Builder& b, int detail) {
  const int seg = detail == 0 ? 16 : 8;
  b.lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, seg, false);
  b.disc(0.5f, -0.5f, false, seg);
}

// Lays out a unit sphere, where position and normal are the same vector, and stretches it
// afterwards. No radius component may be zero, because the normals are divided by it.
void build_sphere(Builder& b, glm::vec3 centre, glm::vec3 radius, int rings, int segments) {
  const std::size_t first = b.data.vertices.size();
  std::vector<std::vector<std::uint32_t>> ids(static_cast<std::size_t>(rings + 1));
  for (int r = 0; r <= rings; ++r) {
    // Ring 0 is the bottom pole (y = -1) and the last ring is the top one, hence the minus in
    // front of cos(phi) below.
    const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float th = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
      ids[static_cast<std::size_t>(r)].push_back(b.vertex(n, n, {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)}));
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const auto& lo = ids[static_cast<std::size_t>(r)];
      const auto& hi = ids[static_cast<std::size_t>(r + 1)];
      const auto su = static_cast<std::size_t>(s);
      const glm::vec3 out = b.data.vertices[lo[su]].normal + b.data.vertices[hi[su + 1]].normal;
      // The first and last rings are poles, with all their vertices at one point, so one triangle
      // per cell there would be empty. With 10 rings and 16 segments this leaves 2 * 9 * 16 = 288
      // triangles.
      if (r > 0) b.triangle(lo[su], lo[su + 1], hi[su + 1], out);
      if (r < rings - 1) b.triangle(lo[su], hi[su + 1], hi[su], out);
    }
  // Starts at first so parts added earlier stay put. Positions are multiplied by the radius but
  // normals divided by it: on a flattened sphere the normals must lean towards the short axis.
  for (std::size_t i = first; i < b.data.vertices.size(); ++i) {
    MeshVertex& v = b.data.vertices[i];
    v.position = centre + v.position * radius;
    v.normal = glm::normalize(v.normal / radius);
  }
}

void build_capsule(Builder& b, glm::vec3 size, int detail) {
  const float r = std::max(0.01f, std::min(size.x, size.z) * 0.5f);
  // A height below the diameter is raised to it, which gives a sphere. half is then 0 and the two
  // middle profile points coincide, a zero edge that lathe_smooth skips.
  const float h = std::max(size.y, 2.0f * r);
  const float half = h * 0.5f - r;
  std::vector<glm::vec2> profile;
  const int steps = detail == 0 ? 6 : 3;
  // Lower half from the pole up to the widest point; the next loop carries on from there to the
  // top. Running upwards keeps the outside on the right, as lathe() expects.
  for (int i = 0; i <= steps; ++i) {
    const float a = -pi * 0.5f + pi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
    profile.push_back({std::cos(a) * r, -half + std::sin(a) * r});
  }
  for (int i = 0; i <= steps; ++i) {
    const float a = pi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
    profile.push_back({std::cos(a) * r, half + std::sin(a) * r});
  }
  b.lathe(profile, detail == 0 ? 16 : 8, true);
}

void build_ramp(Builder& b) {
  // Rises along +z: flush with the ground at the back, full height at the front.
  const glm::vec3 a{-0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, -0.5f};
  const glm::vec3 d{-0.5f, -0.5f, 0.5f}, e{0.5f, -0.5f, 0.5f};
  const glm::vec3 f{-0.5f, 0.5f, 0.5f}, g{0.5f, 0.5f, 0.5f};
  // The surface climbs towards +z, so its outward side leans back to -z, which the (0, 1, -1) hint
  // expresses.
  b.face({a, c, g, f}, {0, 1, -1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  b.face({d, e, g, f}, {0, 0, 1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  b.face({a, c, e, d}, {0, -1, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  b.face({a, d, f}, {-1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}});
  b.face({c, e, g}, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}});
}

void build_star(Builder& b) {
  // Standing in the xy plane, facing z, with a raised centre so the facets catch the sun.
  std::vector<glm::vec2> outline;
  // Ten points 36 degrees apart, starting straight up. Even ones are the tips at radius 0.5, odd
  // ones the notches at 0.21.
  for (int i = 0; i < 10; ++i) {
    const float a = pi * 0.5f + pi * static_cast<float>(i) / 5.0f;
    const float r = (i % 2 == 0) ? 0.5f : 0.21f;
    outline.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  // Front and back are fans of separate triangles from a raised tip at z = 0.5 or -0.5 down to the
  // rim at 0.2 or -0.2. One face() call could not do this, because a star is not convex.
  for (int side = -1; side <= 1; side += 2) {
    const glm::vec3 tip(0.0f, 0.0f, 0.5f * static_cast<float>(side));
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
      const glm::vec3 pp(p, 0.2f * static_cast<float>(side)), qq(q, 0.2f * static_cast<float>(side));
      b.face({tip, pp, qq}, glm::vec3((p + q) * 0.5f, static_cast<float>(side)),
             {{0.5f, 0.5f}, p + glm::vec2(0.5f), q + glm::vec2(0.5f)});
    }
  }
  // Closes the gap between the two rims. The edge's perpendicular is flipped whenever it points
  // back towards the middle of the star.
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    const glm::vec2 e = q - p;
    b.quad({p, -0.2f}, {q, -0.2f}, {q, 0.2f}, {p, 0.2f}, glm::vec3(e.y, -e.x, 0.0f) * (glm::dot(glm::vec2(e.y, -e.x), p) < 0 ? -1.0f : 1.0f));
  }
}

// The outline dents where the shaft meets the head, so it cannot go to face() whole. Points 0, 1,
// 2 and 6 form the shaft and 3, 4 and 5 the head, two convex pieces that meet at z = 0.02.
void build_arrow(Builder& b) {
  // Lying in the xz plane, pointing +z, thickness along y.
  const std::vector<glm::vec2> outline = {{-0.17f, -0.5f}, {0.17f, -0.5f}, {0.17f, 0.02f}, {0.5f, 0.02f},
                                          {0.0f, 0.5f},    {-0.5f, 0.02f}, {-0.17f, 0.02f}};
  auto at = [](glm::vec2 p, float y) { return glm::vec3(p.x, y, p.y); };
  for (float y : {0.5f, -0.5f}) {
    const glm::vec3 n(0, y, 0);
    b.face({at(outline[0], y), at(outline[1], y), at(outline[2], y), at(outline[6], y)}, n);
    b.face({at(outline[3], y), at(outline[4], y), at(outline[5], y)}, n);
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    // For an edge along +x, such as the tail from -0.17 to 0.17, this gives a normal towards -z,
    // away from the arrow.
    const glm::vec2 n(q.y - p.y, -(q.x - p.x));  // the outline runs counter-clockwise
    b.quad(at(p, -0.5f), at(q, -0.5f), at(q, 0.5f), at(p, 0.5f), glm::vec3(n.x, 0.0f, n.y));
  }
}

void build_ring(Builder& b, glm::vec3 size, int detail) {
  // A hoop standing in the xy plane (drive through it along z).
  const float t = std::clamp(size.z * 0.5f, 0.01f, std::max(0.01f, std::min(size.x, size.y) * 0.25f));
  // The tube's centre line is pulled in by its radius t, so the outer edge stays within the size.
  // For (4, 4, 0.5), t is 0.25 and rx is 1.75, which reaches 2.0 at the outside.
  const float rx = std::max(0.02f, size.x * 0.5f - t), ry = std::max(0.02f, size.y * 0.5f - t);
  const int major = detail == 0 ? 32 : 16, minor = detail == 0 ? 8 : 4;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i <= major; ++i) {
    const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(major);
    const glm::vec3 c(std::cos(a) * rx, std::sin(a) * ry, 0.0f);
    // Dividing by the radii gives the true normal of an ellipse. The plain direction from the
    // centre would tilt the tube wherever rx and ry differ.
    const glm::vec3 out = glm::normalize(glm::vec3(std::cos(a) / rx, std::sin(a) / ry, 0.0f));
    // Both loops run one step past a full turn to store the seam twice, so u and v can reach 1
    // there.
    for (int j = 0; j <= minor; ++j) {
      const float bang = 2.0f * pi * static_cast<float>(j) / static_cast<float>(minor);
      const glm::vec3 n = out * std::cos(bang) + glm::vec3(0, 0, std::sin(bang));
      ids.push_back(b.vertex(c + n * t, n, {static_cast<float>(i) / static_cast<float>(major), static_cast<float>(j) / static_cast<float>(minor)}));
    }
  }
  for (int i = 0; i < major; ++i)
    for (int j = 0; j < minor; ++j) {
      // A step along the hoop is minor + 1 entries long because of the doubled seam; changing the
      // inner loop's count means changing this too.
      const auto k = [&](int ii, int jj) { return ids[static_cast<std::size_t>(ii * (minor + 1) + jj)]; };
      const glm::vec3 n = b.data.vertices[k(i, j)].normal + b.data.vertices[k(i + 1, j + 1)].normal;
      b.triangle(k(i, j), k(i + 1, j), k(i + 1, j + 1), n);
      b.triangle(k(i, j), k(i + 1, j + 1), k(i, j + 1), n);
    }
}

// ---- road pieces (built at size) ----

void build_road(Builder& b, glm::vec3 size, int variant) {
  const float w = std::max(size.x, 0.01f), l = std::max(size.z, 0.01f);
  // With no height the road is a single sheet at y = 0. Otherwise it is centred on y = 0 and its
  // surface lies half the height up.
  const float top = size.y > 0.0f ? size.y * 0.5f : 0.0f;
  // u runs across the road, v along it in road widths, so the markings keep their shape on
  // tiles of any length. Variant 1 turns the markings across (junction mouths), 2 has none.
  auto uv = [&](float x, float z) -> glm::vec2 {
    // On a road 8 wide and 16 long, the default runs v from -1 to 1, two repeats of the texture.
    // Variant 2 holds u at 0.25, so nothing changes across the width. A negative variant that is
    // no multiple of 3 has a negative remainder and lands in the default.
    switch (variant % 3) {
      case 1: return {z / l + 0.5f, x / l};
      case 2: return {0.25f, z / w};
      default: return {x / w + 0.5f, z / w};
    }
  };
  const float x0 = -w * 0.5f, x1 = w * 0.5f, z0 = -l * 0.5f, z1 = l * 0.5f;
  b.face({{x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}}, {0, 1, 0},
         {uv(x0, z0), uv(x1, z0), uv(x1, z1), uv(x0, z1)});
  // Adds the four sides but no underside. A side's top and bottom corners share one UV, so the
  // colour at the road's edge is drawn straight down.
  if (size.y > 0.0f) {
    const float bot = -top;
    b.face({{x0, bot, z0}, {x0, top, z0}, {x0, top, z1}, {x0, bot, z1}}, {-1, 0, 0}, {uv(x0, z0), uv(x0, z0), uv(x0, z1), uv(x0, z1)});
    b.face({{x1, bot, z0}, {x1, top, z0}, {x1, top, z1}, {x1, bot, z1}}, {1, 0, 0}, {uv(x1, z0), uv(x1, z0), uv(x1, z1), uv(x1, z1)});
    b.face({{x0, bot, z0}, {x1, bot, z0}, {x1, top, z0}, {x0, top, z0}}, {0, 0, -1}, {uv(x0, z0), uv(x1, z0), uv(x1, z0), uv(x0, z0)});
    b.face({{x0, bot, z1}, {x1, bot, z1}, {x1, top, z1}, {x0, top, z1}}, {0, 0, 1}, {uv(x0, z1), uv(x1, z1), uv(x1, z1), uv(x0, z1)});
  }
}

// Expects an empty builder: the winding swap at the end runs over the whole index list and would
// turn earlier parts inside out. A square footprint counts as running along z.
void build_kerb(Builder& b, glm::vec3 size, int variant) {
  // Runs along its longer horizontal axis, with both top edges chamfered.
  const bool along_x = size.x > size.z;
  const float len = std::max(along_x ? size.x : size.z, 0.01f);
  const float wid = std::max(along_x ? size.z : size.x, 0.01f);
  const float h = std::max(size.y, 0.01f);
  // Limits the chamfer so the two never meet and some upright side remains. A kerb 0.3 wide and
  // 0.2 high gets min(0.075, 0.08) = 0.075.
  const float bev = std::min(wid * 0.25f, h * 0.4f);
  const std::vector<glm::vec2> profile = {{-wid * 0.5f, -h * 0.5f}, {wid * 0.5f, -h * 0.5f}, {wid * 0.5f, h * 0.5f - bev},
                                          {wid * 0.5f - bev, h * 0.5f}, {-wid * 0.5f + bev, h * 0.5f}, {-wid * 0.5f, h * 0.5f - bev}};
  const std::size_t first = b.data.vertices.size();
  // Striped kerbs alternate red and white about every metre; plain ones take the material.
  const int pieces = variant % 2 == 1 ? std::max(1, static_cast<int>(std::round(len))) : 1;
  // A striped kerb 2.6 long rounds to three pieces of about 0.87, so the stripes fill the length
  // exactly. Inner pieces are drawn without caps because their ends touch.
  for (int i = 0; i < pieces; ++i) {
    if (variant % 2 == 1) b.color = (i % 2 == 0) ? rgb(0.85f, 0.12f, 0.1f, false) : rgb(0.95f, 0.95f, 0.95f, false);
    const float a = -len * 0.5f + len * static_cast<float>(i) / static_cast<float>(pieces);
    const float c = -len * 0.5f + len * static_cast<float>(i + 1) / static_cast<float>(pieces);
    b.prism_x(profile, a, c, i == 0 || i == pieces - 1);
  }
  b.color = paint;
  // prism_x sweeps along x with the profile in (z, y); turn it when the kerb runs along z.
  if (!along_x) b.transform_from(first, glm::mat3(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)), glm::vec3(0.0f));
  // The swap above mirrors, which flips winding: put it back.
  if (!along_x)
    for (std::size_t i = 0; i < b.data.indices.size(); i += 3) std::swap(b.data.indices[i + 1], b.data.indices[i + 2]);
}

// ---- vehicles and people ----

struct CarStyle {
  // build_car_body reads some points by position: [0] is the underside, [2] the top of the upright
  // nose and the last one the top of the upright tail. With rear_box set, [4] gives the height of
  // the load bed. Keep that order when editing a style.
  std::vector<glm::vec2> lower;  // (z, y) as fractions of length and height, rear to front
  std::vector<glm::vec2> cabin;
  // A fraction of the body's width.
  float cabin_width;
  glm::vec2 glass_z;  // side windows between these fractions of the length
  // The same limits in height. A range of 0 to 1 cuts nothing off the cabin's outline.
  glm::vec2 glass_y;
  // Number per side, spread evenly over the glass, so n pillars make n + 1 panes.
  int pillars;
  // When false, the cabin's back face is painted instead of glazed.
  bool rear_glass;
  bool rear_box;  // a load box behind the cab (trucks)
};

// The double remainder folds any variant into the table, negative ones included: -1 picks the last
// style. The table is built on the first call and shared afterwards, so the returned reference
// stays valid.
const CarStyle& car_style(int variant) {
  static const std::array<CarStyle, car_body_styles> styles = {{
      // 0: saloon
      {{{0.0f, 0.14f}, {1.0f, 0.14f}, {1.0f, 0.40f}, {0.97f, 0.52f}, {0.74f, 0.57f}, {0.25f, 0.58f}, {0.02f, 0.54f}, {0.0f, 0.44f}},
       {{0.23f, 0.575f}, {0.75f, 0.565f}, {0.59f, 0.95f}, {0.31f, 0.95f}},
       0.84f, {0.0f, 1.0f}, {0.0f, 1.0f}, 1, true, false},
      // 1: sports coupe
      {{{0.0f, 0.14f}, {1.0f, 0.14f}, {1.0f, 0.34f}, {0.96f, 0.45f}, {0.66f, 0.51f}, {0.28f, 0.53f}, {0.02f, 0.50f}, {0.0f, 0.40f}},
       {{0.26f, 0.525f}, {0.68f, 0.508f}, {0.53f, 0.86f}, {0.36f, 0.87f}},
       0.8f, {0.0f, 1.0f}, {0.0f, 1.0f}, 0, true, false},
      // 2: off-roader
      {{{0.0f, 0.12f}, {1.0f, 0.12f}, {1.0f, 0.46f}, {0.96f, 0.56f}, {0.78f, 0.60f}, {0.02f, 0.60f}, {0.0f, 0.50f}},
       {{0.03f, 0.595f}, {0.77f, 0.595f}, {0.65f, 0.97f}, {0.06f, 0.97f}},
       0.88f, {0.0f, 1.0f}, {0.0f, 1.0f}, 2, true, false},
      // 3: van (ambulance)
      {{{0.0f, 0.10f}, {1.0f, 0.10f}, {1.0f, 0.42f}, {0.95f, 0.50f}, {0.0f, 0.50f}},
       {{0.0f, 0.495f}, {0.86f, 0.495f}, {0.79f, 0.98f}, {0.0f, 0.98f}},
       0.96f, {0.64f, 0.86f}, {0.0f, 1.0f}, 0, false, false},
      // 4: bus
      {{{0.0f, 0.08f}, {1.0f, 0.08f}, {1.0f, 0.40f}, {0.0f, 0.40f}},
       {{0.0f, 0.40f}, {1.0f, 0.40f}, {0.985f, 0.98f}, {0.005f, 0.98f}},
       1.0f, {0.04f, 0.96f}, {0.54f, 0.9f}, 5, true, false},
      // 5: truck (fire engine)
      {{{0.0f, 0.12f}, {1.0f, 0.12f}, {1.0f, 0.44f}, {0.97f, 0.54f}, {0.0f, 0.54f}},
       {{0.66f, 0.535f}, {0.985f, 0.535f}, {0.96f, 0.97f}, {0.68f, 0.97f}},
       0.94f, {0.0f, 1.0f}, {0.0f, 1.0f}, 0, true, true},
  }};
  return styles[static_cast<std::size_t>(((variant % car_body_styles) + car_body_styles) % car_body_styles)];
}

// Sutherland-Hodgman clip of a convex polygon to lo <= p[axis] <= hi.
std::vector<glm::vec2> clip(const std::vector<glm::vec2>& poly, int axis, float lo, float hi) {
  // Cuts along one bound, walking the edges in order, so the result keeps the outline's direction.
  // Points exactly on the bound count as inside.
  auto pass = [&](const std::vector<glm::vec2>& in, float bound, bool keep_above) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const glm::vec2 a = in[i], b = in[(i + 1) % in.size()];
      const bool ia = keep_above ? a[axis] >= bound : a[axis] <= bound;
      const bool ib = keep_above ? b[axis] >= bound : b[axis] <= bound;
      if (ia) out.push_back(a);
      if (ia != ib) {
        // Finds where the edge crosses the bound. The van's cabin floor runs from z = 0 to 0.86,
        // so the bound 0.64 gives t of about 0.74. The divisor cannot be zero, since the two ends
        // lie on different sides.
        const float t = (bound - a[axis]) / (b[axis] - a[axis]);
        out.push_back(a + (b - a) * t);
      }
    }
    return out;
  };
  std::vector<glm::vec2> r = pass(poly, lo, true);
  // Fewer than three points enclose no area, so the answer is an empty list, which the caller
  // takes as having no window.
  if (r.size() < 3) return {};
  r = pass(r, hi, false);
  return r.size() < 3 ? std::vector<glm::vec2>{} : r;
}

// Pulls the points towards their mean by a fixed distance, which does not give an even margin
// along the edges. At distance 0.5 with by = 0.09, a point keeps 82% of its distance. Points
// nearer than by land on the mean, so the shape never turns inside out.
std::vector<glm::vec2> inset(const std::vector<glm::vec2>& poly, float by) {
  glm::vec2 c(0.0f);
  for (auto p : poly) c += p;
  c /= static_cast<float>(poly.size());
  std::vector<glm::vec2> out;
  for (auto p : poly) {
    const glm::vec2 d = p - c;
    const float len = glm::length(d);
    out.push_back(len > by ? c + d * ((len - by) / len) : c);
  }
  return out;
}

// Draws the body centred on the origin with the nose towards +z. Lamps, sill, bumpers and arches
// are placed from the style's outline, so they follow its proportions. The wheels are a separate
// mesh kind; only their dark arches are drawn here.
void build_car_body(Builder& b, glm::vec3 size, int variant, int detail) {
  const CarStyle& st = car_style(variant);
  const float W = std::max(size.x, 0.1f), H = std::max(size.y, 0.1f), L = std::max(size.z, 0.1f);
  // The middle of the box is fraction 0.5, so on a car 4 long, 0.75 becomes z = 1.
  auto m = [&](glm::vec2 f) { return glm::vec2((f.x - 0.5f) * L, (f.y - 0.5f) * H); };  // (z, y) metres
  std::vector<glm::vec2> lower, cabin;
  for (auto p : st.lower) lower.push_back(m(p));
  for (auto p : st.cabin) cabin.push_back(m(p));

  b.color = paint;
  b.prism_x(lower, -W * 0.5f, W * 0.5f);
  if (detail != 0) {
    // Far away: the body and a dark cabin are all that show.
    b.color = glass;
    b.prism_x(cabin, -W * st.cabin_width * 0.5f, W * st.cabin_width * 0.5f);
    b.color = paint;
    return;
  }

  // Cabin: the roof takes the paint, sloped and upright faces are glass.
  const float cw = W * st.cabin_width * 0.5f;
  {
    // As in prism_x, the mean of the outline tells which side of an edge is outside. The faces are
    // written out here because they need different colours.
    glm::vec2 centre(0.0f);
    for (auto p : cabin) centre += p;
    centre /= static_cast<float>(cabin.size());
    for (std::size_t i = 0; i < cabin.size(); ++i) {
      const glm::vec2 a = cabin[i], c = cabin[(i + 1) % cabin.size()];
      const glm::vec2 mid = (a + c) * 0.5f - centre;
      const glm::vec2 e = glm::normalize(c - a);
      // Perpendicular to the edge and flipped away from the centre; its x is the z direction and
      // its y is up.
      const glm::vec2 n = glm::vec2(-e.y, e.x) * (glm::dot(glm::vec2(-e.y, e.x), mid) < 0 ? -1.0f : 1.0f);
      // On a saloon 4 long and 1.4 high, the windscreen's n.y is about 0.77, well below the limit,
      // so it becomes glass. The roof's is 1 and it is painted.
      const bool roof = n.y > 0.97f;  // windscreens can slope a lot; roofs are flat
      const bool bottom = n.y < -0.7f;
      // The cabin's underside rests on the body and is left out.
      if (bottom) continue;
      const bool front = n.x > 0.0f;
      b.color = roof || (!front && !st.rear_glass) ? paint : glass;
      b.quad({-cw, a.y, a.x}, {cw, a.y, a.x}, {cw, c.y, c.x}, {-cw, c.y, c.x}, {0.0f, n.y, n.x});
    }
    b.color = paint;
    std::vector<glm::vec3> left, right;
    for (auto p : cabin) {
      left.push_back({-cw, p.y, p.x});
      right.push_back({cw, p.y, p.x});
    }
    b.face(left, {-1, 0, 0});
    b.face(right, {1, 0, 0});

    // Side windows, a hair outside the cabin sides, with pillars between panes.
    std::vector<glm::vec2> g = clip(clip(st.cabin, 0, st.glass_z.x, st.glass_z.y), 1, st.glass_y.x, st.glass_y.y);
    // A style whose limits leave no glass gets neither panes nor pillars, and gm[0] below is never
    // read from an empty list.
    if (!g.empty()) {
      std::vector<glm::vec2> gm;
      for (auto p : g) gm.push_back(m(p));
      // Leaves a painted frame round the pane. The margin grows with height up to 0.09: a height
      // of 1 gives 0.08.
      gm = inset(gm, std::min(0.09f, 0.06f * H + 0.02f));
      // Panes sit 0.004 off the cabin and pillars twice that. At equal depth the surfaces would
      // flicker through one another.
      const float off = 0.004f;
      b.color = glass;
      for (float sx : {-1.0f, 1.0f}) {
        std::vector<glm::vec3> pts;
        for (auto p : gm) pts.push_back({sx * (cw + off), p.y, p.x});
        b.face(pts, {sx, 0, 0});
      }
      b.color = paint;
      glm::vec2 gmin = gm[0], gmax = gm[0];
      for (auto p : gm) {
        gmin = glm::min(gmin, p);
        gmax = glm::max(gmax, p);
      }
      const float pw = std::min(0.08f, (gmax.x - gmin.x) * 0.05f + 0.02f);
      for (int k = 1; k <= st.pillars; ++k) {
        // The bus has five pillars, at sixths of the glass length, which makes six panes per side.
        const float z = gmin.x + (gmax.x - gmin.x) * static_cast<float>(k) / static_cast<float>(st.pillars + 1);
        for (float sx : {-1.0f, 1.0f}) {
          const float x = sx * (cw + off * 2.0f);
          b.quad({x, gmin.y - 0.01f, z - pw * 0.5f}, {x, gmin.y - 0.01f, z + pw * 0.5f}, {x, gmax.y + 0.01f, z + pw * 0.5f},
                 {x, gmax.y + 0.01f, z - pw * 0.5f}, {sx, 0, 0});
        }
      }
    }
  }

  // Height of the underside, from which the sill, bumpers and arches below are measured.
  const float bottom = (st.lower[0].y - 0.5f) * H;
  const float front_z = L * 0.5f, rear_z = -L * 0.5f;

  if (st.rear_box) {
    b.color = paint;
    const float top = (0.88f - 0.5f) * H, base = (st.lower[4].y - 0.5f) * H;
    // The box ends at 64% of the length, just short of the truck's cab, which starts at 66%.
    b.box({-cw, base, rear_z + 0.02f * L}, {cw, top, (0.64f - 0.5f) * L});
    b.color = trim;
    // Three upright ribs at the quarter points of the box, lifted 0.004 off its sides to stay
    // visible.
    for (int k = 1; k < 4; ++k) {
      const float z = rear_z + 0.02f * L + (0.62f * L) * static_cast<float>(k) / 4.0f;
      for (float sx : {-1.0f, 1.0f})
        b.quad({sx * (cw + 0.004f), base + 0.05f, z - 0.015f}, {sx * (cw + 0.004f), base + 0.05f, z + 0.015f},
               {sx * (cw + 0.004f), top - 0.05f, z + 0.015f}, {sx * (cw + 0.004f), top - 0.05f, z - 0.015f}, {sx, 0, 0});
    }
  }

  // Dark sill along the bottom, bumpers, lamps and wheel arches.
  b.color = trim;
  // Scales with the car but is capped, so a bus does not get a sill or bumper as tall as its
  // proportions suggest.
  const float sill = std::min(0.12f * H, 0.16f);
  b.box({-W * 0.5f - 0.006f, bottom - 0.01f, rear_z + 0.04f * L}, {W * 0.5f + 0.006f, bottom + sill, front_z - 0.04f * L});
  const float bh = std::min(0.14f * H, 0.22f);
  b.box({-W * 0.47f, bottom + 0.01f, front_z - 0.04f}, {W * 0.47f, bottom + bh, front_z + 0.035f});
  b.box({-W * 0.47f, bottom + 0.01f, rear_z - 0.035f}, {W * 0.47f, bottom + bh, rear_z + 0.04f});

  const float front_top = (st.lower[2].y - 0.5f) * H;
  const float lamp_h = std::min(0.08f * H, 0.12f), lamp_w = W * 0.16f;
  b.color = rgb(1.0f, 0.97f, 0.86f, false);
  // Stays in force for every vertex until it is set back to 0 after the rear lamps. Without that
  // reset the arches would glow as well.
  b.glow = 150;
  for (float sx : {-1.0f, 1.0f})
    b.box({sx * W * 0.36f - lamp_w * 0.5f, front_top - lamp_h * 1.4f, front_z - 0.02f},
          {sx * W * 0.36f + lamp_w * 0.5f, front_top - lamp_h * 0.4f, front_z + 0.012f});
  b.color = rgb(0.85f, 0.08f, 0.06f, false);
  b.glow = 60;
  // The last point of the lower outline is the top of the upright tail, so the lamps hang just
  // below that edge whatever the style.
  const float rear_top = (st.lower.back().y - 0.5f) * H;
  for (float sx : {-1.0f, 1.0f})
    b.box({sx * W * 0.37f - lamp_w * 0.5f, rear_top - lamp_h * 1.5f, rear_z - 0.012f},
          {sx * W * 0.37f + lamp_w * 0.5f, rear_top - lamp_h * 0.5f, rear_z + 0.02f});
  b.glow = 0;

  b.color = rgb(0.05f, 0.05f, 0.06f, false);
  const float arch_r = std::min(0.26f * H, 0.1f * L);
  const float arch_y = bottom - 0.02f;
  // Axles sit 31% of the length either side of the middle. Wheels drawn with this body need the
  // same spacing to fill the arches.
  for (float zf : {-0.31f, 0.31f}) {
    const float cz = zf * L;
    for (float sx : {-1.0f, 1.0f}) {
      std::vector<glm::vec3> pts;
      // Nine points trace a half circle, and the fan closes it along the flat base into a convex
      // half disc. It lies 0.012 outside the body, beyond the sill's 0.006, and so covers the sill
      // there.
      for (int k = 0; k <= 8; ++k) {
        const float a = pi * static_cast<float>(k) / 8.0f;
        pts.push_back({sx * (W * 0.5f + 0.012f), arch_y + std::sin(a) * arch_r, cz + std::cos(a) * arch_r});
      }
      b.face(pts, {sx, 0, 0});
    }
  }
  b.color = paint;
}

void build_wheel(Builder& b, int detail) {
  // Axle along x; tyre radius 0.5, hub (painted, silver by default) inside.
  const std::size_t first = b.data.vertices.size();
  const int seg = detail == 0 ? 12 : 6;
  b.color = rubber;
  // The tread is faceted with few segments, so the turning of the wheel can be seen.
  b.lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, seg, false);
  if (detail == 0) {
    b.color = rgb(0.13f, 0.13f, 0.14f, false);
    // The sidewalls slope inwards from the rim to the hub. The lower profile is listed the other
    // way round, from hub to rim, so that its outside is again on the right.
    b.lathe_smooth({{0.5f, 0.5f}, {0.36f, 0.44f}}, seg);
    b.lathe_smooth({{0.36f, -0.44f}, {0.5f, -0.5f}}, seg);
    b.color = paint;
    b.disc(0.36f, 0.44f, true, seg);
    b.disc(0.36f, -0.44f, false, seg);
    b.color = rgb(0.45f, 0.45f, 0.48f, false);
    // The axle caps stand 0.02 proud of the hub but stay inside the tyre's edge at 0.5.
    b.disc(0.1f, 0.46f, true, 6);
    b.disc(0.1f, -0.46f, false, 6);
  } else {
    // At low detail plain rubber discs close the ends and the painted hub is dropped, so the
    // material no longer shows on the wheel.
    b.color = rubber;
    b.disc(0.5f, 0.5f, true, seg);
    b.disc(0.5f, -0.5f, false, seg);
  }
  // The matrix below is a true rotation, sending +y to -x, so unlike the turn in build_kerb it
  // needs no change of winding.
  b.color = paint;
  // Built around y; turn the axle onto x.
  b.transform_from(first, glm::mat3(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1)), glm::vec3(0.0f));
}

void build_person(Builder& b, int variant, int detail) {
  // Unit box: x across the shoulders, y from feet (-0.5) to the top of the head (0.5), z depth.
  static const glm::vec3 skins[] = {{0.96f, 0.8f, 0.66f}, {0.82f, 0.62f, 0.46f}, {0.6f, 0.42f, 0.3f}, {0.42f, 0.29f, 0.2f}};
  static const glm::vec3 legs[] = {{0.16f, 0.2f, 0.36f}, {0.55f, 0.48f, 0.34f}, {0.25f, 0.25f, 0.27f}, {0.1f, 0.1f, 0.12f}};
  static const glm::vec3 hair[] = {{0.2f, 0.13f, 0.08f}, {0.08f, 0.06f, 0.05f}, {0.55f, 0.4f, 0.2f}, {0.3f, 0.2f, 0.12f}};
  // Wraps any variant into 0 to 3, so -1 gives 3. Each colour table must keep four entries.
  const auto v = static_cast<std::size_t>(((variant % 4) + 4) % 4);
  const auto skin = rgb(skins[v].x, skins[v].y, skins[v].z, false);
  const auto trousers = rgb(legs[v].x, legs[v].y, legs[v].z, false);
  // Hair is taken one entry further on than skin, with 3 wrapping round to 0.
  const auto hair_c = rgb(hair[(v + 1) % 4].x, hair[(v + 1) % 4].y, hair[(v + 1) % 4].z, false);
  // The distant figure is three boxes for legs, body and head, in the same colours and
  // proportions, so little shifts when the detail changes.
  if (detail != 0) {
    b.color = trousers;
    b.box({-0.36f, -0.5f, -0.3f}, {0.36f, 0.0f, 0.3f});
    b.color = paint;
    b.box({-0.5f, -0.02f, -0.38f}, {0.5f, 0.3f, 0.38f});
    b.color = skin;
    b.box({-0.13f, 0.32f, -0.3f}, {0.13f, 0.5f, 0.33f});
    b.color = paint;
    return;
  }
  b.color = rgb(0.12f, 0.1f, 0.1f, false);  // shoes
  b.box({-0.38f, -0.5f, -0.22f}, {-0.04f, -0.45f, 0.42f});
  b.box({0.04f, -0.5f, -0.22f}, {0.38f, -0.45f, 0.42f});
  b.color = trousers;
  b.box({-0.36f, -0.45f, -0.3f}, {-0.02f, 0.0f, 0.3f});
  b.box({0.02f, -0.45f, -0.3f}, {0.36f, 0.0f, 0.3f});
  b.color = paint;  // shirt
  // Reaches 0.02 below the top of the trousers, so no gap shows at the waist.
  b.box({-0.38f, -0.02f, -0.38f}, {0.38f, 0.3f, 0.38f});
  b.box({-0.5f, 0.0f, -0.26f}, {-0.39f, 0.29f, 0.26f});
  b.box({0.39f, 0.0f, -0.26f}, {0.5f, 0.29f, 0.26f});
  b.color = skin;
  // Hands hang directly below the sleeves, which end at y = 0.
  b.box({-0.49f, -0.1f, -0.2f}, {-0.4f, 0.0f, 0.2f});
  b.box({0.4f, -0.1f, -0.2f}, {0.49f, 0.0f, 0.2f});
  b.box({-0.12f, 0.3f, -0.28f}, {0.12f, 0.47f, 0.32f});
  b.color = hair_c;
  b.box({-0.13f, 0.45f, -0.31f}, {0.13f, 0.5f, 0.33f});
  // Eyes, so it is clear which way a person faces.
  b.color = rgb(0.1f, 0.1f, 0.12f, false);
  // The eyes lie at z = 0.322, just in front of the face at 0.32, and so mark +z as the way the
  // figure looks.
  for (float x : {-0.075f, 0.075f})
    b.quad({x - 0.03f, 0.39f, 0.322f}, {x + 0.03f, 0.39f, 0.322f}, {x + 0.03f, 0.42f, 0.322f}, {x - 0.03f, 0.42f, 0.322f}, {0, 0, 1});
  b.color = paint;
}

}  // namespace

// Tells whether build_mesh ignores desc.size and returns a unit shape to be scaled when drawn, or
// builds the size into the vertices. Shapes with chamfers, tubes or round ends would be distorted
// by uneven scaling. The false cases must match the kinds that receive desc.size in build_mesh.
bool mesh_scales_with_size(MeshKind kind) {
  switch (kind) {
    case MeshKind::box:
    case MeshKind::cylinder:
    case MeshKind::sphere:
    case MeshKind::plane:
    case MeshKind::cone:
    case MeshKind::ramp:
    case MeshKind::wheel:
    case MeshKind::person:
    case MeshKind::star:
    case MeshKind::arrow:
      return true;
    case MeshKind::capsule:
    case MeshKind::road:
    case MeshKind::kerb:
    case MeshKind::car_body:
    case MeshKind::ring:
      return false;
  }
  // Reached by a value outside the enum. The switch has no default, so a compiler can warn when a
  // new kind is left out.
  return true;
}

// Must list the kinds whose builders look at detail. A kind missing here is built at full detail
// whatever the caller asks for.
bool mesh_has_low_detail(MeshKind kind) {
  switch (kind) {
    case MeshKind::cylinder:
    case MeshKind::sphere:
    case MeshKind::cone:
    case MeshKind::capsule:
    case MeshKind::car_body:
    case MeshKind::wheel:
    case MeshKind::person:
    case MeshKind::ring:
      return true;
    default:
      return false;
  }
}

// Detail 0 is the full mesh and any other value the reduced one.
MeshData build_mesh(const MeshDesc& desc, int detail) {
  Builder b;
  // Kinds with a single version are treated as detail 0, so both requests give the same mesh.
  if (!mesh_has_low_detail(desc.kind)) detail = 0;
  switch (desc.kind) {
    case MeshKind::box: build_box(b); break;
    case MeshKind::plane: build_plane(b); break;
    case MeshKind::cylinder: build_cylinder(b, detail); break;
    // The two versions have 288 and 42 triangles.
    case MeshKind::sphere:
      if (detail == 0)
        build_sphere(b, glm::vec3(0.0f), glm::vec3(0.5f), 10, 16);
      else
        build_sphere(b, glm::vec3(0.0f), glm::vec3(0.5f), 4, 7);
      break;
    case MeshKind::cone: build_cone(b, detail); break;
    case MeshKind::capsule: build_capsule(b, desc.size, detail); break;
    case MeshKind::ramp: build_ramp(b); break;
    case MeshKind::road: build_road(b, desc.size, desc.variant); break;
    case MeshKind::kerb: build_kerb(b, desc.size, desc.variant); break;
    case MeshKind::car_body: build_car_body(b, desc.size, desc.variant, detail); break;
    case MeshKind::wheel: build_wheel(b, detail); break;
    case MeshKind::person: build_person(b, desc.variant, detail); break;
    case MeshKind::star: build_star(b); break;
    case MeshKind::arrow: build_arrow(b); break;
    case MeshKind::ring: build_ring(b, desc.size, detail); break;
  }
  return b.finish();
}

}  // namespace rc
