#include "frontend/ui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/engine.hpp"
#include "frontend/snapshot.hpp"

namespace rc {

namespace {

// Four programs, so each UI pixel runs only what its kind needs (a software rasterizer runs
// every branch of a shader): shapes (rounded boxes and their shadows, no texture), glyphs and
// pictures (one fetch from the atlas), shadowed text (a glyph over its shadow) and render
// textures. Fills are cut in geometry, not here. Cutting the plain insides of shapes out to a
// cheaper program was tried: the extra draw calls cost a software driver more than it saved.
const char* ui_vs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec2 a_half;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_shape;
uniform vec2 u_screen;
#ifdef SHAPE
out vec2 v_local;
flat out vec4 v_box;  // half size, corner radius, edge softness
#else
out vec2 v_uv;
#endif
#ifdef IMAGE
out vec2 v_local;
flat out vec4 v_box;
#endif
#ifdef SHADOWED
flat out vec2 v_drop;  // how far down the shadow falls (atlas units), its opacity
#elif defined(GLYPH)
flat out vec2 v_glyph;  // softness, 1 for text (a distance field) or 0 for a picture
#endif
out vec4 v_color;
void main() {
#if defined(SHAPE) || defined(IMAGE)
  v_local = a_local;
  v_box = vec4(a_half, a_shape.x, a_shape.y);
#endif
#ifndef SHAPE
  v_uv = a_uv;
#endif
#ifdef SHADOWED
  v_drop = a_shape.xw;
#elif defined(GLYPH)
  v_glyph = vec2(a_shape.y, a_shape.z > 1.5 ? 1.0 : 0.0);
#endif
  v_color = a_color;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* ui_fs = R"(
#ifdef SHAPE
in vec2 v_local;
flat in vec4 v_box;
#else
in vec2 v_uv;
#endif
#ifdef IMAGE
in vec2 v_local;
flat in vec4 v_box;
uniform sampler2D u_image;
#endif
#ifdef SHADOWED
flat in vec2 v_drop;
uniform sampler2D u_atlas;
#elif defined(GLYPH)
flat in vec2 v_glyph;
uniform sampler2D u_atlas;
#endif
#ifdef COPY
uniform sampler2D u_copy;
#endif
in vec4 v_color;
out vec4 frag;
float sd_round_box(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 c = v_color;
#ifdef SHAPE
  float s = max(v_box.w, 0.6);
  float a = 1.0 - smoothstep(-s, s, sd_round_box(v_local, v_box.xy, v_box.z));
  frag = vec4(c.rgb, 1.0) * c.a * a;
#endif
#ifdef SHADOWED
  // A glyph over its own soft shadow in one quad: half the triangles and pixels of two.
  float t = texture(u_atlas, v_uv).a;
  float w = max(fwidth(t) * 0.7, 1e-4);
  float a = smoothstep(0.5 - w, 0.5 + w, t);
  float d = texture(u_atlas, v_uv - vec2(0.0, v_drop.x)).a;
  float ws = max(fwidth(d) * 0.7, 1e-4) + 0.12;
  vec4 glyph = vec4(c.rgb, 1.0) * c.a * a;
  frag = glyph + vec4(0.0, 0.0, 0.05, 1.0) * (v_drop.y * smoothstep(0.5 - ws, 0.5 + ws, d) * (1.0 - glyph.a));
#elif defined(GLYPH)
  vec4 t = texture(u_atlas, v_uv);
  float w = max(fwidth(t.a) * 0.7, 1e-4) + v_glyph.x;
  float a = smoothstep(0.5 - w, 0.5 + w, t.a);
  frag = mix(t, vec4(a), v_glyph.y) * vec4(c.rgb, 1.0) * c.a;
#endif
#ifdef IMAGE
  vec4 t = texture(u_image, v_uv);
  float a = 1.0 - smoothstep(-0.6, 0.6, sd_round_box(v_local, v_box.xy, v_box.z));
  frag = vec4(t.rgb * c.rgb, 1.0) * c.a * a;
#endif
#ifdef COPY
  frag = texture(u_copy, v_uv);
#endif
}
)";

struct UiVertex {
  glm::vec2 pos;
  glm::vec2 uv;
  glm::vec2 local;
  glm::vec2 half;
  glm::u8vec4 color;
  glm::vec4 shape;
};

glm::u8vec4 pack(glm::vec4 c) {
  const glm::vec4 k = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
  return {static_cast<std::uint8_t>(k.r), static_cast<std::uint8_t>(k.g), static_cast<std::uint8_t>(k.b), static_cast<std::uint8_t>(k.a)};
}

glm::vec4 lighten(glm::vec4 c, float by) { return {glm::mix(glm::vec3(c), glm::vec3(1.0f), by), c.a}; }
glm::vec4 darken(glm::vec4 c, float by) { return {glm::vec3(c) * (1.0f - by), c.a}; }

// Shape modes travel to the shader as floats; kept as float constants so comparisons need no casts.
constexpr float mode_shape = 0.0f, mode_sprite = 1.0f, mode_text = 2.0f, mode_image = 3.0f, mode_shadowed_text = 4.0f;

enum class Pass { shape, glyph, image, shadowed_text, copy };
constexpr int pass_count = 5;

Pass pass_of(float mode) {
  if (mode == mode_shape) return Pass::shape;
  if (mode == mode_image) return Pass::image;
  return mode == mode_shadowed_text ? Pass::shadowed_text : Pass::glyph;
}

bool empty(const Rect& r) { return !(r.max.x > r.min.x && r.max.y > r.min.y); }
// Sharing pixels: rectangles that only touch share none.
bool overlap(const Rect& a, const Rect& b) { return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y; }
Rect intersect(const Rect& a, const Rect& b) { return {glm::max(a.min, b.min), glm::min(a.max, b.max)}; }

// The part of a shape's rectangle a fill keeps, for the straight fills (radial is a fan).
Rect fill_clip(Fill fill, glm::vec2 centre, glm::vec2 half) {
  const Rect all{centre - half, centre + half};
  const float f = std::clamp(fill.amount, 0.0f, 1.0f);
  if (fill.method == FillMethod::horizontal) return {all.min - glm::vec2(1e6f), {all.min.x + 2.0f * half.x * f, all.max.y + 1e6f}};
  if (fill.method == FillMethod::vertical) return {{all.min.x - 1e6f, all.max.y - 2.0f * half.y * f}, all.max + glm::vec2(1e6f)};
  return {glm::vec2(-1e9f), glm::vec2(1e9f)};
}

}  // namespace

struct UiRenderer::Impl {
  gl::Program programs[pass_count];  // by Pass
  GLint u_screen[pass_count] = {-1, -1, -1, -1, -1};
  gl::VertexArray vao;
  gl::Buffer vbo;
  std::size_t capacity = 0;
  gl::Texture atlas_tex;
  // The atlas holds the font's distance field in its top rows and the pictures below.
  float font_v = 0.0f;  // fraction of the atlas height the font takes
  float sprite_v0 = 0.0f;
  // Each draw call costs a software driver about as much as a panel's worth of pixels, so a
  // piece joins the latest batch of its program that nothing drawn since overlaps: the order
  // of overlapping pixels stays as drawn.
  struct Batch {
    Pass pass = Pass::shape;
    GLuint image = 0;
    Rect bounds;               // of all of `areas`
    std::vector<Rect> areas;   // what it covers, neighbouring pieces in one
    std::vector<UiVertex> verts;

    bool overlaps(const Rect& r) const {
      if (!overlap(bounds, r)) return false;
      for (const Rect& a : areas)
        if (overlap(a, r)) return true;
      return false;
    }
    void add(const Rect& r) {
      bounds = areas.empty() ? r : Rect{glm::min(bounds.min, r.min), glm::max(bounds.max, r.max)};
      Rect& last = areas.empty() ? areas.emplace_back(r) : areas.back();
      if (last.min.x <= r.max.x && r.min.x <= last.max.x && last.min.y <= r.max.y && r.min.y <= last.max.y)
        last = {glm::min(last.min, r.min), glm::max(last.max, r.max)};
      else
        areas.push_back(r);
    }
  };
  std::vector<Batch> batches;  // the first `batch_count` are this frame's; the rest keep their storage
  std::size_t batch_count = 0;
  std::vector<UiVertex> staging;

  // Runs of batches that stay the same from frame to frame (a menu at rest, a HUD's panels
  // around its minimap and labels) are drawn once into a texture of their own and then copied:
  // one layer of pixels over what they cover instead of every panel, shadow and glyph. Batches
  // that change, or show a render texture, are drawn as they are, in their place between.
  struct Span {
    Pass pass;
    GLuint image;
    std::size_t first, count;  // in the frame's vertices
  };
  std::vector<Span> spans, last_spans;    // this frame's batches and last frame's
  std::vector<int> still_for;             // frames each batch has stayed the same
  std::vector<UiVertex> last_verts;
  struct Kept {
    std::size_t first = 0, count = 0;     // the batches it stands for
    gl::Texture texture;
    gl::Framebuffer framebuffer;
    int width = 0, height = 0;
    bool drawn = false;
    std::vector<UiVertex> copy;           // tiles of the screen its pieces touch
    std::size_t copy_first = 0;           // where `copy` sits in the vertex buffer
    Rect bounds;                          // of `copy`, pixels
  };
  std::vector<Kept> kept, spare;
  int width = 1, height = 1;
  bool transformed = false;
  glm::mat2 xf_m{1.0f};
  glm::vec2 xf_t{0.0f};

  // What a quad carries besides its corners: attributes are affine over the quad, so any
  // piece of it (a fill, a band around a hole) shows exactly the pixels the whole would.
  struct QuadAttrs {
    Rect q;
    glm::vec2 uv0, uv1;
    glm::vec4 top, bottom;
    glm::vec4 shape;
    glm::vec2 half, centre;
    GLuint image;
  };

  void draw_batches(std::size_t from, std::size_t to, int& draw_calls);
  void find_kept_runs();
  void cover(Kept& k);
  void draw_into(Kept& k, int& draw_calls);

  UiVertex vertex_at(const QuadAttrs& a, glm::vec2 p) const {
    const glm::vec2 size = glm::max(a.q.size(), glm::vec2(1e-6f));
    const glm::vec2 f = (p - a.q.min) / size;
    const glm::vec2 uv = a.uv0 + (a.uv1 - a.uv0) * f;
    const glm::vec4 color = glm::mix(a.top, a.bottom, std::clamp(f.y, 0.0f, 1.0f));
    // Only the corners move under a transform: `local` stays in the quad's own frame.
    const glm::vec2 pos = transformed ? xf_m * p + xf_t : p;
    return {pos, uv, p - a.centre, a.half, pack(color), a.shape};
  }

  Batch& batch_for(Pass pass, GLuint image, const Rect& bounds) {
    constexpr std::size_t look_back = 48;  // bounds the search on screens of many small parts
    for (std::size_t i = batch_count; i > 0 && batch_count - i < look_back; --i) {
      Batch& b = batches[i - 1];
      if (b.pass == pass && b.image == image) {
        b.add(bounds);
        return b;
      }
      if (b.overlaps(bounds)) break;
    }
    if (batch_count == batches.size()) batches.emplace_back();
    Batch& b = batches[batch_count++];
    b.pass = pass;
    b.image = image;
    b.areas.clear();
    b.verts.clear();
    b.add(bounds);
    return b;
  }

  // A convex polygon of the quad as a fan of triangles: a rectangle, or a radial fill's fan
  // of at most seven points.
  void polygon(const QuadAttrs& a, const glm::vec2* pts, std::size_t n) {
    UiVertex v[8];
    if (n < 3 || n > std::size(v)) return;
    Rect bounds{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (std::size_t i = 0; i < n; ++i) {
      v[i] = vertex_at(a, pts[i]);
      bounds = {glm::min(bounds.min, v[i].pos), glm::max(bounds.max, v[i].pos)};
    }
    std::vector<UiVertex>& out = batch_for(pass_of(a.shape.z), a.image, bounds).verts;
    for (std::size_t i = 1; i + 1 < n; ++i) {
      out.push_back(v[0]);
      out.push_back(v[i]);
      out.push_back(v[i + 1]);
    }
  }

  void piece(const QuadAttrs& a, const Rect& r) {
    if (empty(r)) return;
    const glm::vec2 p[4] = {{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}};
    polygon(a, p, 4);
  }

  // Clockwise from twelve o'clock about the centre, `amount` of the turn: the centre, then the
  // quad's edge walked round to where the turn ends.
  void radial(const QuadAttrs& a, const Rect& r, float amount) {
    const float f = std::clamp(amount, 0.0f, 1.0f);
    if (f <= 0.0f || empty(r)) return;
    if (f >= 1.0f) return piece(a, r);
    const glm::vec2 c = glm::clamp(a.centre, r.min, r.max);
    // Corners in turn order, with the angle (from twelve, clockwise, y down) each lies at.
    const glm::vec2 corners[4] = {{r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}, {r.min.x, r.min.y}};
    auto angle = [&](glm::vec2 p) {
      float t = std::atan2(p.x - c.x, c.y - p.y);
      if (t < 0.0f) t += 6.2831853f;
      return t;
    };
    const float end = f * 6.2831853f;
    std::vector<glm::vec2> pts{c, {c.x, r.min.y}};
    for (const glm::vec2& k : corners) {
      if (angle(k) >= end) break;
      pts.push_back(k);
    }
    // Where the ray at `end` leaves the quad.
    const glm::vec2 dir(std::sin(end), -std::cos(end));
    float s = 1e9f;
    if (dir.x > 1e-6f) s = std::min(s, (r.max.x - c.x) / dir.x);
    if (dir.x < -1e-6f) s = std::min(s, (r.min.x - c.x) / dir.x);
    if (dir.y > 1e-6f) s = std::min(s, (r.max.y - c.y) / dir.y);
    if (dir.y < -1e-6f) s = std::min(s, (r.min.y - c.y) / dir.y);
    pts.push_back(c + dir * s);
    polygon(a, pts.data(), pts.size());
  }

  // The quad, less what `fill` leaves out and what `hole` (an area something opaque will
  // cover) would only overdraw.
  void quad(const QuadAttrs& a0, Fill fill = {}, Rect hole = {}) {
    QuadAttrs a = a0;
    if (a.shape.z == mode_text || a.shape.z == mode_shadowed_text) {
      a.uv0.y *= font_v;
      a.uv1.y *= font_v;
      a.shape.x *= font_v;
    } else if (a.shape.z == mode_sprite) {
      a.uv0.y = sprite_v0 + a.uv0.y * (1.0f - sprite_v0);
      a.uv1.y = sprite_v0 + a.uv1.y * (1.0f - sprite_v0);
    }
    const Rect r = intersect(a.q, fill_clip(fill, a.centre, a.half));
    if (fill.method == FillMethod::radial) return radial(a, r, fill.amount);
    const Rect h = intersect(r, hole);
    if (empty(h)) return piece(a, r);
    piece(a, {r.min, {r.max.x, h.min.y}});
    piece(a, {{r.min.x, h.max.y}, r.max});
    piece(a, {{r.min.x, h.min.y}, {h.min.x, h.max.y}});
    piece(a, {{h.max.x, h.min.y}, {r.max.x, h.max.y}});
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::init(const FontAtlas& fonts, std::string& error) {
  Impl& I = *impl_;
  fonts_ = &fonts;
  const char* defines[pass_count] = {"#define SHAPE\n", "#define GLYPH\n", "#define IMAGE\n", "#define GLYPH\n#define SHADOWED\n",
                                     "#define COPY\n"};
  for (int i = 0; i < pass_count; ++i) {
    const std::string vs = std::string(defines[i]) + ui_vs;
    const std::string fs = std::string(defines[i]) + ui_fs;
    I.programs[i] = gl::make_program(vs.c_str(), fs.c_str(), error);
    if (!I.programs[i]) return false;
    I.u_screen[i] = gl::uniform(I.programs[i], "u_screen");
  }
  for (const Pass p : {Pass::glyph, Pass::shadowed_text}) {
    glUseProgram(I.programs[static_cast<int>(p)].id());
    glUniform1i(gl::uniform(I.programs[static_cast<int>(p)], "u_atlas"), 0);
  }
  glUseProgram(I.programs[static_cast<int>(Pass::image)].id());
  glUniform1i(gl::uniform(I.programs[static_cast<int>(Pass::image)], "u_image"), 2);
  glUseProgram(I.programs[static_cast<int>(Pass::copy)].id());
  glUniform1i(gl::uniform(I.programs[static_cast<int>(Pass::copy)], "u_copy"), 2);

  I.vao = gl::make_vertex_array();
  I.vbo = gl::make_buffer();
  glBindVertexArray(I.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, I.vbo.id());
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, local)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, half)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
  glBindVertexArray(0);

  sprites_ = build_sprite_atlas();
  const int font_h = fonts.loaded() ? fonts.height : 0;
  // Clear rows between the glyphs and the sprites, the sprites starting on a whole texel of the
  // deepest mip level: a level-2 texel spans four rows, so row 0's sprites drawn small would
  // otherwise blend the font's bottom row in as a grey line along their tops.
  constexpr int mip_span = 4;
  constexpr int gap = 4 * mip_span;
  const int sprite_top = font_h > 0 ? (font_h + gap + mip_span - 1) / mip_span * mip_span : 0;
  const int w = sprites_.width;
  const int h = sprite_top + sprites_.height;
  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  if (font_h > 0) {
    for (int y = 0; y < font_h; ++y)
      for (int x = 0; x < std::min(w, fonts.width); ++x) {
        std::uint8_t* px = &atlas[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = fonts.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(fonts.width) + static_cast<std::size_t>(x)];
      }
  }
  std::copy(sprites_.rgba.begin(), sprites_.rgba.end(), atlas.begin() + static_cast<std::ptrdiff_t>(sprite_top) * w * 4);
  I.font_v = static_cast<float>(font_h) / static_cast<float>(h);
  I.sprite_v0 = static_cast<float>(sprite_top) / static_cast<float>(h);
  I.atlas_tex = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D, I.atlas_tex.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Glyphs sit a few texels apart: deeper levels would blend neighbours together.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
  return true;
}

void UiRenderer::begin(int width, int height) {
  impl_->width = std::max(1, width);
  impl_->height = std::max(1, height);
  impl_->batch_count = 0;
  clear_transform();
  draw_calls_ = 0;
}

void UiRenderer::set_transform(const glm::mat2& m, glm::vec2 t) {
  impl_->transformed = true;
  impl_->xf_m = m;
  impl_->xf_t = t;
}

void UiRenderer::clear_transform() {
  impl_->transformed = false;
  impl_->xf_m = glm::mat2(1.0f);
  impl_->xf_t = glm::vec2(0.0f);
}

void UiRenderer::rect(Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float softness, Fill fill, Rect hole) {
  const glm::vec2 half = r.size() * 0.5f;
  if (half.x <= 0.0f || half.y <= 0.0f || (top.a <= 0.0f && bottom.a <= 0.0f)) return;
  const float rad = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  const float m = softness * 2.0f + 1.0f;  // room for the blur and the edge's smoothing
  const Rect q{r.min - glm::vec2(m), r.max + glm::vec2(m)};
  impl_->quad({q, {0, 0}, {1, 1}, top, bottom, {rad, softness, mode_shape, 0.0f}, half, r.center(), 0}, fill, hole);
}

void UiRenderer::shadow(Rect r, float radius, float blur, float alpha, Rect covered) {
  const glm::vec4 c(0.0f, 0.0f, 0.02f, alpha);
  rect(r, c, c, radius + blur * 0.5f, blur, {}, covered);
}

Rect UiRenderer::opaque_core(Rect r, float radius) {
  // Inside the rounded corners and clear of the edge's smoothing.
  const float in = std::max(0.0f, radius) * 0.3f + 1.5f;
  return {r.min + glm::vec2(in), r.max - glm::vec2(in)};
}

void UiRenderer::sprite(Rect r, int index, glm::vec4 color, Fill fill) {
  if (index < 0) return;
  const glm::vec4 uv = sprites_.uv(index);
  impl_->quad({r, {uv.x, uv.y}, {uv.z, uv.w}, color, color, {0, 0, mode_sprite, 0}, r.size() * 0.5f, r.center(), 0}, fill);
}

void UiRenderer::image(Rect r, unsigned texture, glm::vec4 color, float radius, Fill fill) {
  const glm::vec2 half = r.size() * 0.5f;
  // Render textures are stored bottom row first.
  if (!texture) {
    rect(r, color, color, radius, 0.0f, fill);
    return;
  }
  impl_->quad({r, {0, 1}, {1, 0}, color, color, {std::min(radius, std::min(half.x, half.y)), 0, mode_image, 0}, half, r.center(), texture},
              fill);
}

void UiRenderer::text(Rect r, std::string_view str, float px, glm::vec4 color, TextAlign align, bool bold, bool shadow,
                      bool top_aligned) {
  if (!has_font() || str.empty() || px <= 0.5f || color.a <= 0.0f) return;
  const Font& font = bold ? fonts_->bold : fonts_->regular;
  const float k = px / Font::bake_size;
  const std::vector<TextLine> lines = layout_text(font, str, px, r.size().x);
  const float line_h = (font.ascent - font.descent + font.line_gap) * k;
  const float total = line_h * static_cast<float>(lines.size()) - font.line_gap * k;
  float baseline = (top_aligned ? r.min.y : r.center().y - total * 0.5f) + font.ascent * k;
  // A soft dark copy a little below, so white labels read on any background. Each glyph draws
  // over its own shadow in one quad while the drop stays inside the glyph's padding in the
  // atlas (the quad reaches that far past the glyph); tiny text draws all shadows first.
  const float drop = std::max(1.0f, px * 0.07f);
  const bool together = shadow && drop / k <= 3.5f;
  const int passes = shadow && !together ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool is_shadow = shadow && !together && pass == 0;
    const glm::vec2 off = is_shadow ? glm::vec2(0.0f, drop) : glm::vec2(0.0f);
    const glm::vec4 c = is_shadow ? glm::vec4(0.0f, 0.0f, 0.05f, 0.45f * color.a) : color;
    const float soft = is_shadow ? 0.12f : 0.0f;
    float y = baseline;
    for (const TextLine& line : lines) {
      float x = align == TextAlign::left ? r.min.x : align == TextAlign::right ? r.max.x - line.width : r.center().x - line.width * 0.5f;
      x = std::round(x);
      for (std::size_t i = 0; i < line.codepoints.size(); ++i) {
        const std::uint32_t cp = line.codepoints[i];
        const Glyph* g = font.glyph(cp);
        if (!g) continue;
        if (g->has_bitmap && together) {
          const float box_h = std::max((g->y1 - g->y0) * k, 1e-3f);
          const float dv = drop / box_h * (g->v1 - g->v0);
          const Rect q{glm::vec2(x + g->x0 * k, y + g->y0 * k), glm::vec2(x + g->x1 * k, y + g->y1 * k + drop)};
          impl_->quad({q, {g->u0, g->v0}, {g->u1, g->v1 + dv}, c, c, {dv, 0, mode_shadowed_text, 0.45f * color.a}, q.size() * 0.5f,
                       q.center(), 0});
        } else if (g->has_bitmap) {
          Rect q{glm::vec2(x + g->x0 * k, y + g->y0 * k) + off, glm::vec2(x + g->x1 * k, y + g->y1 * k) + off};
          impl_->quad({q, {g->u0, g->v0}, {g->u1, g->v1}, c, c, {0, soft, mode_text, 0}, q.size() * 0.5f, q.center(), 0});
        }
        x += g->advance * k;
        if (i + 1 < line.codepoints.size()) x += font.kerning(cp, line.codepoints[i + 1]) * k;
      }
      y += line_h;
    }
  }
}

namespace {

constexpr int copy_tile = 32;  // pixels; the UI's copy covers the tiles its pieces touch

}  // namespace

void UiRenderer::Impl::draw_batches(std::size_t from, std::size_t to, int& draw_calls) {
  int current = -1;
  for (std::size_t i = from; i < to; ++i) {
    const Span& b = spans[i];
    if (b.count == 0) continue;
    if (static_cast<int>(b.pass) != current) {
      current = static_cast<int>(b.pass);
      glUseProgram(programs[current].id());
    }
    if (b.pass == Pass::image) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, b.image);
      glActiveTexture(GL_TEXTURE0);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++draw_calls;
  }
}

// A batch is settled when it has held the same pieces as the batch in its place for some
// frames and no render texture; each run of settled batches is kept. A kept run stays valid as long as every
// frame brings the same run again, so a texture is redrawn only when its run changes.
void UiRenderer::Impl::find_kept_runs() {
  // Text typed out letter by letter changes every other frame: a batch counts as settled only
  // after a few frames alike, or its neighbours' runs would be split and joined (and redrawn)
  // at that pace.
  constexpr int settle_frames = 8;
  still_for.resize(spans.size(), 0);
  std::vector<bool> settled(spans.size(), false);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& now = spans[i];
    const bool same = i < last_spans.size() && now.pass != Pass::image && now.pass == last_spans[i].pass &&
                      now.image == last_spans[i].image && now.count == last_spans[i].count &&
                      std::memcmp(staging.data() + now.first, last_verts.data() + last_spans[i].first, now.count * sizeof(UiVertex)) == 0;
    still_for[i] = same ? std::min(still_for[i] + 1, settle_frames) : 0;
    settled[i] = still_for[i] >= settle_frames;
  }
  std::vector<Kept> old = std::move(kept);
  kept.clear();
  for (std::size_t i = 0; i < spans.size();) {
    if (!settled[i]) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    while (i < spans.size() && settled[i]) ++i;
    auto same = std::find_if(old.begin(), old.end(), [&](const Kept& k) {
      return k.drawn && k.first == first && k.count == i - first && k.width == width && k.height == height;
    });
    if (same != old.end()) {
      kept.push_back(std::move(*same));
      old.erase(same);
      continue;
    }
    Kept k;
    if (!spare.empty()) {
      k = std::move(spare.back());
      spare.pop_back();
    }
    k.first = first;
    k.count = i - first;
    k.drawn = false;
    kept.push_back(std::move(k));
  }
  for (Kept& k : old) spare.push_back(std::move(k));
  last_spans = spans;
  last_verts = staging;
}

// The tiles any piece of the run touches, a run of them along each row as one quad.
void UiRenderer::Impl::cover(Kept& k) {
  const int cols = (width + copy_tile - 1) / copy_tile, rows = (height + copy_tile - 1) / copy_tile;
  std::vector<std::uint8_t> touched(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
  for (std::size_t i = k.first; i < k.first + k.count; ++i)
    for (const Rect& a : batches[i].areas) {
      if (a.max.x <= 0.0f || a.max.y <= 0.0f || a.min.x >= static_cast<float>(width) || a.min.y >= static_cast<float>(height)) continue;
      const int x0 = std::clamp(static_cast<int>(std::floor(a.min.x)) / copy_tile, 0, cols - 1);
      const int y0 = std::clamp(static_cast<int>(std::floor(a.min.y)) / copy_tile, 0, rows - 1);
      const int x1 = std::clamp(static_cast<int>(std::ceil(a.max.x)) / copy_tile, 0, cols - 1);
      const int y1 = std::clamp(static_cast<int>(std::ceil(a.max.y)) / copy_tile, 0, rows - 1);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) touched[static_cast<std::size_t>(y * cols + x)] = 1;
    }
  k.copy.clear();
  k.bounds = {glm::vec2(1e30f), glm::vec2(-1e30f)};
  const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
  auto corner = [&](float x, float y) {
    UiVertex v{};
    v.pos = {x, y};
    v.uv = {x / screen.x, 1.0f - y / screen.y};  // the texture's rows run bottom up
    return v;
  };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols;) {
      if (!touched[static_cast<std::size_t>(y * cols + x)]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < cols && touched[static_cast<std::size_t>(y * cols + x)]) ++x;
      const float l = static_cast<float>(start * copy_tile), r = std::min(static_cast<float>(x * copy_tile), screen.x);
      const float t = static_cast<float>(y * copy_tile), b = std::min(static_cast<float>((y + 1) * copy_tile), screen.y);
      const UiVertex q[6] = {corner(l, t), corner(r, t), corner(r, b), corner(l, t), corner(r, b), corner(l, b)};
      k.copy.insert(k.copy.end(), std::begin(q), std::end(q));
      k.bounds = {glm::min(k.bounds.min, glm::vec2(l, t)), glm::max(k.bounds.max, glm::vec2(r, b))};
    }
}

void UiRenderer::Impl::draw_into(Kept& k, int& draw_calls) {
  k.drawn = true;
  if (k.copy.empty()) return;  // all of it off screen
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  if (!k.framebuffer || k.width != width || k.height != height) {
    k.texture = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, k.texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    k.framebuffer = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, k.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.texture.id(), 0);
    k.width = width;
    k.height = height;
    glBindTexture(GL_TEXTURE_2D, atlas_tex.id());  // the pieces read the atlas from unit 0
  }
  glBindFramebuffer(GL_FRAMEBUFFER, k.framebuffer.id());
  // Only what the copy reads needs clearing.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(k.bounds.min.x), height - static_cast<GLint>(k.bounds.max.y),
            static_cast<GLsizei>(k.bounds.max.x - k.bounds.min.x), static_cast<GLsizei>(k.bounds.max.y - k.bounds.min.y));
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  draw_batches(k.first, k.first + k.count, draw_calls);  // premultiplied over nothing: the copy blends as the pieces would
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

void UiRenderer::flush() {
  Impl& I = *impl_;
  I.staging.clear();
  I.spans.clear();
  for (std::size_t i = 0; i < I.batch_count; ++i) {
    const Impl::Batch& b = I.batches[i];
    I.spans.push_back({b.pass, b.image, I.staging.size(), b.verts.size()});
    I.staging.insert(I.staging.end(), b.verts.begin(), b.verts.end());
  }
  if (I.staging.empty()) {
    I.batch_count = 0;
    return;
  }
  I.find_kept_runs();
  // The copies' quads go after the pieces in the same buffer.
  const std::size_t pieces = I.staging.size();
  for (Impl::Kept& k : I.kept) {
    if (!k.drawn) I.cover(k);
    k.copy_first = I.staging.size();
    I.staging.insert(I.staging.end(), k.copy.begin(), k.copy.end());
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied throughout
  for (int i = 0; i < pass_count; ++i) {
    glUseProgram(I.programs[i].id());
    glUniform2f(I.u_screen[i], static_cast<float>(I.width), static_cast<float>(I.height));
  }
  glViewport(0, 0, I.width, I.height);
  glBindVertexArray(I.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, I.vbo.id());
  const std::size_t bytes = I.staging.size() * sizeof(UiVertex);
  if (bytes > I.capacity) I.capacity = std::max(bytes, I.capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(I.capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), I.staging.data());
  I.staging.resize(pieces);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, I.atlas_tex.id());
  for (Impl::Kept& k : I.kept)
    if (!k.drawn) I.draw_into(k, draw_calls_);
  std::size_t done = 0;
  for (const Impl::Kept& k : I.kept) {
    I.draw_batches(done, k.first, draw_calls_);
    done = k.first + k.count;
    if (k.copy.empty()) continue;
    glUseProgram(I.programs[static_cast<int>(Pass::copy)].id());
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, k.texture.id());
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(k.copy_first), static_cast<GLsizei>(k.copy.size()));
    ++draw_calls_;
  }
  I.draw_batches(done, I.spans.size(), draw_calls_);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  I.batch_count = 0;
}

// ---- widgets ----

namespace {

// What a parent passes down: pressed buttons push their contents down, disabled ones grey them,
// turned widgets turn their contents. The turn is a pixel transform about each turned widget's
// pivot; `rotation` is the product of the widget objects' local rotations down to here.
// Hit-testing stays axis-aligned (the engine's Widget::rect): a turned button is pressed where
// it would be unturned, which is fine for round wheels and small turns.
struct Inherited {
  glm::vec2 offset{0.0f};
  bool disabled = false;
  bool turned = false;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float angle = 0.0f;  // radians about z of `rotation`
  glm::mat2 m{1.0f};
  glm::vec2 t{0.0f};
};

// The angle about z of a rotation: where it takes the x axis, seen in the xy plane.
float z_angle(const glm::quat& q) {
  const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::abs(x.x) + std::abs(x.y) < 1e-6f ? 0.0f : std::atan2(x.y, x.x);
}

bool opaque(glm::vec4 c) { return c.a >= 0.999f; }
// Enough to hide a shadow: under nine tenths a soft shadow shows at a percent or two, which
// nobody sees, and filling it under a large panel costs as much as the panel.
bool hides_shadow(glm::vec4 c) { return c.a >= 0.9f; }

glm::vec4 apply(glm::vec4 c, const Inherited& st) {
  if (!st.disabled) return c;
  const float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
  return {glm::mix(glm::vec3(c), glm::vec3(grey * 0.85f + 0.1f), 0.8f), c.a * 0.6f};
}

struct WidgetPainter {
  UiRenderer& ui;
  const Engine& engine;
  const std::function<unsigned(const std::string&)>& texture;
  float s;  // pixels per canvas unit

  Rect to_px(const Widget& w, const Inherited& st) const {
    const Rect r = w.rect(engine.canvas_width);
    return {(r.min + st.offset) * s, (r.max + st.offset) * s};
  }

  void draw_image(const Image& img, const Inherited& st, bool pressed) {
    const Rect r = to_px(img, st);
    glm::vec4 c = apply(img.color, st);
    if (pressed) c = darken(c, 0.12f);
    const Fill fill{img.fill_method, img.fill_amount()};
    const glm::vec2 size = r.size();
    const float corner = img.corner * s;
    if (!img.texture.empty()) {
      const unsigned tex = texture(img.texture);
      const float radius = img.style == ImageStyle::circle ? std::min(size.x, size.y) * 0.5f : img.style == ImageStyle::flat ? 0.0f : corner;
      if (tex) {
        ui.image(r, tex, c, radius, fill);
      } else {
        ui.rect(r, c, c, radius, 0.0f, fill);
      }
      return;
    }
    if (img.style == ImageStyle::sprite) {
      const int index = ui.sprites().find(img.sprite);
      if (index < 0) {
        ui.rect(r, c, c, corner, 0.0f, fill);  // a name we have no picture for: its colour
        return;
      }
      // Pictures keep their square shape inside any rectangle.
      const float side = std::min(size.x, size.y);
      const Rect sq{r.center() - glm::vec2(side * 0.5f), r.center() + glm::vec2(side * 0.5f)};
      ui.sprite(sq, index, c, fill);
      return;
    }
    const float radius = img.style == ImageStyle::flat ? 0.0f : img.style == ImageStyle::circle ? std::min(size.x, size.y) * 0.5f : corner;
    const bool full_screen = size.x >= engine.canvas_width * s * 0.95f && size.y >= canvas_height * s * 0.95f;
    const bool whole = fill.method == FillMethod::none || fill.amount >= 1.0f;
    if (img.style != ImageStyle::flat && c.a >= 0.5f && !full_screen && std::min(size.x, size.y) >= 20.0f * s)
      ui.shadow({r.min + glm::vec2(0, 3.0f * s), r.max + glm::vec2(0, 5.0f * s)}, radius, 7.0f * s, 0.22f * c.a,
                hides_shadow(c) && whole ? UiRenderer::opaque_core(r, radius) : Rect{});
    // A faint light-to-dark gradient gives panels some body without looking busy.
    const glm::vec4 top = img.style == ImageStyle::flat ? c : lighten(c, 0.07f);
    ui.rect(r, top, c, radius, 0.0f, fill);
    if (!img.sprite.empty()) {
      const int index = ui.sprites().find(img.sprite);
      const float side = std::min(size.x, size.y) * 0.7f;
      if (index >= 0)
        ui.sprite({r.center() - glm::vec2(side * 0.5f), r.center() + glm::vec2(side * 0.5f)}, index, apply(glm::vec4(1.0f), st), fill);
    }
  }

  void draw_button_face(const Button& b, const Inherited& st, bool pressed) {
    const Rect r = to_px(b, st);
    const glm::vec2 size = r.size();
    const float radius = std::min(16.0f * s, std::min(size.x, size.y) * 0.5f);
    const float lip = std::min(5.0f * s, size.y * 0.12f);
    glm::vec4 c = apply(b.color, st);
    const Rect face_core = opaque(c) ? UiRenderer::opaque_core(r, radius) : Rect{};
    if (pressed) {
      c = darken(c, 0.1f);
      ui.shadow({r.min + glm::vec2(0, 1.0f * s), r.max + glm::vec2(0, 2.0f * s)}, radius, 3.0f * s, 0.25f * c.a, face_core);
      ui.rect(r, lighten(c, 0.1f), c, radius);
      return;
    }
    ui.shadow({r.min + glm::vec2(0, lip + 2.0f * s), r.max + glm::vec2(0, lip + 4.0f * s)}, radius, 6.0f * s, 0.25f * c.a, face_core);
    // The face hides the lip above its rounded bottom corners: only the rim below is drawn.
    const Rect lip_hidden = opaque(c) ? Rect{{r.min.x + 1.5f, r.min.y}, {r.max.x - 1.5f, r.max.y - radius - 1.5f}} : Rect{};
    ui.rect({r.min + glm::vec2(0, lip), r.max + glm::vec2(0, lip)}, darken(c, 0.3f), darken(c, 0.35f), radius, 0.0f, {}, lip_hidden);
    ui.rect(r, lighten(c, 0.16f), c, radius);
  }

  void draw_text(const Text& t, const Inherited& st) {
    const Rect r = to_px(t, st);
    ui.text(r, t.text, t.font_size * s, apply(t.color, st), t.align, t.bold, t.shadow, t.top_aligned);
  }

  void draw_label(const Button& b, const std::string& label, const Inherited& st) {
    const Rect r = to_px(b, st);
    const float px = std::min(28.0f * s, r.size().y * 0.45f);
    ui.text({r.min + glm::vec2(8.0f * s, 0), r.max - glm::vec2(8.0f * s, 0)}, label, px, apply(glm::vec4(1.0f), st), TextAlign::center, true,
            true);
  }

  void draw_slider(const Slider& sl, const Inherited& st0) {
    Inherited st = st0;
    st.disabled = st.disabled || !sl.interactable;
    const Rect r = to_px(sl, st);
    const glm::vec2 size = r.size();
    const float track_h = std::min(size.y * 0.36f, 14.0f * s);
    const float knob = std::min(size.y, 34.0f * s);
    const float cy = r.center().y;
    const float x0 = r.min.x + knob * 0.5f, x1 = r.max.x - knob * 0.5f;
    const float t = sl.normalized();
    const float kx = x0 + (x1 - x0) * t;
    const Rect track{{x0 - track_h * 0.5f, cy - track_h * 0.5f}, {x1 + track_h * 0.5f, cy + track_h * 0.5f}};
    ui.rect(track, apply({0.0f, 0.0f, 0.05f, 0.35f}, st), apply({0.0f, 0.0f, 0.05f, 0.25f}, st), track_h * 0.5f);
    const glm::vec4 c = apply(sl.color, st);
    ui.rect({track.min, {kx, track.max.y}}, lighten(c, 0.15f), c, track_h * 0.5f);
    const Rect k{{kx - knob * 0.5f, cy - knob * 0.5f}, {kx + knob * 0.5f, cy + knob * 0.5f}};
    const glm::vec4 knob_c = apply(glm::vec4(1.0f), st);
    ui.shadow({k.min + glm::vec2(0, 2.0f * s), k.max + glm::vec2(0, 3.0f * s)}, knob * 0.5f, 4.0f * s, 0.3f,
              opaque(knob_c) ? UiRenderer::opaque_core(k, knob * 0.5f) : Rect{});
    ui.rect(k, knob_c, apply({0.88f, 0.9f, 0.94f, 1.0f}, st), knob * 0.5f);
    ui.rect({k.min + glm::vec2(knob * 0.3f), k.max - glm::vec2(knob * 0.3f)}, c, c, knob * 0.2f);
  }

  void draw_toggle(const Toggle& tg, const Inherited& st0) {
    Inherited st = st0;
    st.disabled = st.disabled || !tg.interactable;
    const Rect r = to_px(tg, st);
    const glm::vec2 size = r.size();
    const glm::vec4 on_c = apply({0.18f, 0.72f, 0.36f, 1.0f}, st);
    if (!tg.group.empty()) {
      // One of a group (quality levels, steering styles): a chip, filled when chosen.
      const float radius = std::min(14.0f * s, size.y * 0.5f);
      const glm::vec4 c = tg.is_on() ? apply({0.16f, 0.5f, 0.95f, 1.0f}, st) : apply({0.0f, 0.0f, 0.08f, 0.35f}, st);
      if (tg.is_on())
        ui.shadow({r.min + glm::vec2(0, 2.0f * s), r.max + glm::vec2(0, 4.0f * s)}, radius, 5.0f * s, 0.25f,
                  opaque(c) ? UiRenderer::opaque_core(r, radius) : Rect{});
      ui.rect(r, lighten(c, 0.1f), c, radius);
      if (!tg.is_on()) {
        const glm::vec4 edge = apply({1.0f, 1.0f, 1.0f, 0.35f}, st);
        ui.rect(r, edge, edge, radius, 0.0f);
        const Rect in{r.min + glm::vec2(2.0f * s), r.max - glm::vec2(2.0f * s)};
        ui.rect(in, apply({0.05f, 0.07f, 0.14f, 0.85f}, st), apply({0.05f, 0.07f, 0.14f, 0.85f}, st), std::max(0.0f, radius - 2.0f * s));
      }
      if (!tg.label.empty())
        ui.text({r.min + glm::vec2(6.0f * s, 0), r.max - glm::vec2(6.0f * s, 0)}, tg.label, std::min(24.0f * s, size.y * 0.45f),
                apply(glm::vec4(1.0f), st), TextAlign::center, true, true);
      return;
    }
    // A switch at the right end, the label (if any) on the left.
    const float h = std::min(size.y, 40.0f * s);
    const float w = std::min(size.x, h * 1.8f);
    const Rect sw{{r.max.x - w, r.center().y - h * 0.5f}, {r.max.x, r.center().y + h * 0.5f}};
    const glm::vec4 track = tg.is_on() ? on_c : apply({0.45f, 0.47f, 0.52f, 1.0f}, st);
    ui.rect(sw, darken(track, 0.08f), track, h * 0.5f);
    const float pad = h * 0.1f;
    const float kx = tg.is_on() ? sw.max.x - h * 0.5f : sw.min.x + h * 0.5f;
    const Rect k{{kx - h * 0.5f + pad, sw.min.y + pad}, {kx + h * 0.5f - pad, sw.max.y - pad}};
    ui.shadow({k.min + glm::vec2(0, 1.5f * s), k.max + glm::vec2(0, 2.5f * s)}, h * 0.4f, 3.0f * s, 0.3f);
    ui.rect(k, apply(glm::vec4(1.0f), st), apply({0.9f, 0.92f, 0.95f, 1.0f}, st), h * 0.5f);
    if (!tg.label.empty() && size.x > w + 20.0f * s)
      ui.text({r.min, {sw.min.x - 10.0f * s, r.max.y}}, tg.label, std::min(24.0f * s, size.y * 0.5f), apply(glm::vec4(1.0f), st),
              TextAlign::left, true, true);
  }

  // Turns this object's drawing (and its children's) by what its own rotation adds to its
  // widget ancestors', about its rect's pivot. Positive z turns counter-clockwise on screen
  // (y up in the world, down on the canvas).
  void turn(const GameObject& obj, const Widget& w, Inherited& st) const {
    const glm::quat q = st.rotation * obj.local_rotation;
    const float angle = z_angle(q);
    const float d = angle - st.angle;
    st.rotation = q;
    st.angle = angle;
    if (std::abs(d) < 1e-6f) return;
    const Rect r = to_px(w, st);
    const glm::vec2 pivot = r.min + r.size() * w.layout.pivot;
    const float c = std::cos(d), sn = std::sin(d);
    const glm::mat2 rot(c, -sn, sn, c);  // columns: canvas y points down
    // Parent's transform after this one: p -> M (R (p - pivot) + pivot) + T.
    st.t = st.m * (pivot - rot * pivot) + st.t;
    st.m = st.m * rot;
    st.turned = true;
  }

  void visit(const GameObject& obj, Inherited st) {
    if (!obj.active_in_hierarchy()) return;
    const Image* image = nullptr;
    const Button* button = nullptr;
    const Widget* first = nullptr;
    std::vector<const Widget*> rest;
    for (const auto& c : obj.components()) {
      if (!c->live()) continue;
      if (!first) first = dynamic_cast<const Widget*>(c.get());
      const Component& component = *c;
      const std::type_info& t = typeid(component);
      if (t == typeid(Image)) {
        if (!image) image = static_cast<const Image*>(c.get());
        else rest.push_back(static_cast<const Widget*>(c.get()));
      } else if (t == typeid(Button)) {
        if (!button) button = static_cast<const Button*>(c.get());
      } else if (t == typeid(Text) || t == typeid(Slider) || t == typeid(Toggle)) {
        rest.push_back(static_cast<const Widget*>(c.get()));
      }
    }
    if (first && obj.local_rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) turn(obj, *first, st);
    if (st.turned) ui.set_transform(st.m, st.t);
    else ui.clear_transform();
    Inherited inner = st;
    bool pressed = false;
    if (button) {
      pressed = button->held && button->interactable;
      inner.disabled = inner.disabled || !button->interactable;
      if (pressed) inner.offset += glm::vec2(0.0f, 3.0f);
    }
    // The button's own image is its face; without one the button draws a face of its colour.
    if (image) draw_image(*image, button ? inner : st, pressed);
    else if (button) draw_button_face(*button, inner, pressed);
    for (const Widget* w : rest) {
      if (auto* t = dynamic_cast<const Text*>(w)) draw_text(*t, inner);
      else if (auto* sl = dynamic_cast<const Slider*>(w)) draw_slider(*sl, inner);
      else if (auto* tg = dynamic_cast<const Toggle*>(w)) draw_toggle(*tg, inner);
      else if (auto* im = dynamic_cast<const Image*>(w)) draw_image(*im, inner, pressed);
    }
    if (button && !button->label.empty() && !obj.get_in_children<Text>(true)) draw_label(*button, button->label, inner);
    for (const GameObject* child : obj.children()) {
      if (child->get<Canvas>()) continue;  // a nested canvas draws in its own turn
      visit(*child, inner);
    }
  }
};

}  // namespace

void UiRenderer::draw_canvases(const Engine& engine, const SceneSnapshot& snap, const std::function<unsigned(const std::string&)>& texture) {
  WidgetPainter painter{*this, engine, texture, static_cast<float>(impl_->height) / canvas_height};
  for (const Canvas* canvas : snap.canvases) painter.visit(canvas->object(), Inherited{});
  clear_transform();
}

}  // namespace rc
