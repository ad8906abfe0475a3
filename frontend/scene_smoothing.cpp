// The world drawn off screen comes to the screen through full-screen passes: a copy (scaled up
// at Low), or a copy with the outlines smoothed over it. They are draws, never framebuffer blits:
// a software driver blits on the calling thread once all drawing before it is done, while a draw
// is rasterized by its workers like any other. A copy of the same size is a quad whose texture
// coordinate comes from its corners, read nearest, from a texture in the window's byte order into
// a window without depth: a software rasterizer runs that on its 8-bit path, at a fraction of a
// fetch at gl_FragCoord (some 5 ms of CPU a frame at 1280x720). Low's scaled-up world takes the
// same path, read linear: its coarser weights leave a pixel at most 3 levels of 255 off, for some
// 4 ms of CPU a frame. A software rasterizer also runs every branch of a shader and writing
// depth from one costs it a pass's worth, so the smoothing is not a full-screen pass that skips
// unmarked pixels: a small pass marks the 4x4 blocks that outlines cross (a few in a hundred),
// read back, and the smoothing is drawn over runs of those blocks.
#include <algorithm>
#include <string>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

// A full-screen triangle at the depth the pass asks for.
const char* pass_vs = R"(
uniform float u_z;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, u_z, 1.0);
}
)";

// A rectangle of pixels of a destination the texture spans.
const char* copy_vs = R"(
layout(location = 0) in vec2 a_pixel;
uniform vec2 u_texel;
out vec2 v_uv;
void main() {
  v_uv = a_pixel * u_texel;
  gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* copy_fs = R"(
uniform sampler2D u_world;
in vec2 v_uv;
out vec4 frag;
void main() { frag = texture(u_world, v_uv); }
)";

// A quad in world pixels, for the smoothing over marked blocks.
const char* edge_vs = R"(
layout(location = 0) in vec2 a_pixel;
uniform vec2 u_texel;
uniform float u_z;
void main() { gl_Position = vec4(a_pixel * u_texel * 2.0 - 1.0, u_z, 1.0); }
)";

// Jagged edges are where one thing stands in front of another. The world's opaque pixels carry
// their distance in alpha, so a pixel whose code differs from a neighbour's by five steps of 255
// (about a sixth of the distance) lies on an outline; textures with contrast (windows, road
// lines) make none. Seven steps left the sides of a car on the road unmarked.
const char* outline_glsl = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
const float outline_jump = 4.5 / 255.0;
float code_at(ivec2 p, ivec2 last) { return texelFetch(u_world, clamp(p, ivec2(0), last), 0).a; }
)";

// One pixel per 4x4 block of the world: 1 where an outline crosses it, from the jumps between
// each of its pixels and the four neighbours.
std::string block_mark_fs() {
  std::string s = outline_glsl;
  s += "out vec4 frag;\nvoid main() {\n  ivec2 o = ivec2(gl_FragCoord.xy) * 4;\n  ivec2 last = ivec2(1.0 / u_texel + 0.5) - 1;\n";
  // The block with a ring of neighbours, corners left out; unrolled, as a software compiler keeps
  // a looped array in memory.
  auto name = [](int x, int y) {
    std::string n = "c";
    n += std::to_string(x + 1);
    n += std::to_string(y + 1);
    return n;
  };
  for (int y = -1; y <= 4; ++y)
    for (int x = -1; x <= 4; ++x) {
      if ((x == -1 || x == 4) && (y == -1 || y == 4)) continue;
      s += "  float " + name(x, y) + " = code_at(o + ivec2(" + std::to_string(x) + ", " + std::to_string(y) + "), last);\n";
    }
  s += "  float jump = 0.0;\n";
  for (int a = 0; a < 4; ++a)
    for (int b = -1; b < 4; ++b) {
      s += "  jump = max(jump, abs(" + name(b, a) + " - " + name(b + 1, a) + "));\n";
      s += "  jump = max(jump, abs(" + name(a, b) + " - " + name(a, b + 1) + "));\n";
    }
  s += "  frag = vec4(jump < outline_jump ? 0.0 : 1.0);\n}\n";
  return s;
}

// Over the marked blocks: outline pixels averaged along the edge that the four blocks' lumas
// show, further the closer it runs to an axis (where the stairs are long); the shorter average
// is kept where the longer one would leave the blocks' range. The block's other pixels are copied.
std::string edge_fs() {
  std::string s = outline_glsl;
  s += R"(
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 uv) { return textureLod(u_world, uv, 0.0).rgb; }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = ivec2(1.0 / u_texel + 0.5) - 1;
  vec4 own = texelFetch(u_world, p, 0);
  float jump = max(max(abs(code_at(p + ivec2(1, 0), last) - own.a), abs(code_at(p - ivec2(1, 0), last) - own.a)),
                   max(abs(code_at(p + ivec2(0, 1), last) - own.a), abs(code_at(p - ivec2(0, 1), last) - own.a)));
  vec2 uv = gl_FragCoord.xy * u_texel;
  vec2 t = u_texel * 0.5;
  float nw = luma(at(uv - t)), se = luma(at(uv + t));
  float ne = luma(at(uv + vec2(t.x, -t.y))), sw = luma(at(uv + vec2(-t.x, t.y)));
  float lo = min(min(nw, ne), min(sw, se));
  float hi = max(max(nw, ne), max(sw, se));
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_texel;
  vec3 a = 0.5 * (at(uv - dir / 6.0) + at(uv + dir / 6.0));
  vec3 b = a * 0.5 + 0.25 * (at(uv - dir * 0.5) + at(uv + dir * 0.5));
  float lb = luma(b);
  frag = vec4(jump < outline_jump ? own.rgb : lb < lo || lb > hi ? a : b, 1.0);
}
)";
  return s;
}

bool make_pass(const char* fs, ScreenPass& pass, std::string& error, const char* vs = pass_vs) {
  pass.prog = gl::make_program(vs, fs, error);
  if (!pass.prog) return false;
  pass.texel = gl::uniform(pass.prog, "u_texel");
  pass.z = gl::uniform(pass.prog, "u_z");
  glUseProgram(pass.prog.id());
  glUniform1i(gl::uniform(pass.prog, "u_world"), 3);
  return true;
}

}  // namespace

bool SceneRenderer::Impl::init_smoothing(std::string& error) {
  if (!make_pass(copy_fs, copy_pass, error, copy_vs) ||
      !make_pass(block_mark_fs().c_str(), block_pass, error) || !make_pass(edge_fs().c_str(), edge_pass, error, edge_vs))
    return false;
  pass_vao = gl::make_vertex_array();
  auto pixel_quads = [](gl::VertexArray& vao, gl::Buffer& vbo) {
    vbo = gl::make_buffer();
    vao = gl::make_vertex_array();
    glBindVertexArray(vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  };
  pixel_quads(edge_vao, edge_vbo);
  pixel_quads(copy_vao, copy_vbo);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The world's own filter is linear, for the smoothing's reads between pixels.
  nearest = gl::make_sampler();
  glSamplerParameteri(nearest.id(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest.id(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearest.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void SceneRenderer::Impl::copy_rect(GLuint source, glm::ivec4 rect, glm::vec2 size, bool filtered) {
  const glm::vec2 lo(rect.x, rect.y), hi(rect.z, rect.w);
  const glm::vec2 quad[6] = {lo, glm::vec2(hi.x, lo.y), hi, lo, hi, glm::vec2(lo.x, hi.y)};
  glBindBuffer(GL_ARRAY_BUFFER, copy_vbo.id());
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, source);
  glBindSampler(3, filtered ? 0 : nearest.id());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(copy_vao.id());
  glUseProgram(copy_pass.prog.id());
  glUniform2f(copy_pass.texel, 1.0f / size.x, 1.0f / size.y);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindSampler(3, 0);
}

void SceneRenderer::Impl::run_pass(const ScreenPass& pass, GLuint source, glm::vec2 size, float z) {
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, source);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(pass_vao.id());
  glUseProgram(pass.prog.id());
  glUniform2f(pass.texel, 1.0f / size.x, 1.0f / size.y);
  glUniform1f(pass.z, z);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::Impl::present_world(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  const bool scaled = width != world_w || height != world_h;
  copy_rect(world_color.id(), glm::ivec4(0, 0, width, height), glm::vec2(width, height), scaled);
  glEnable(GL_CULL_FACE);
}

int SceneRenderer::Impl::mark_blocks(const std::vector<glm::ivec4>& areas) {
  ensure_block_target();
  auto blocks_of = [](glm::ivec4 a) { return glm::ivec4(a.x / 4, a.y / 4, (a.z + 3) / 4, (a.w + 3) / 4); };
  glm::ivec4 all = blocks_of(areas.front());
  glBindFramebuffer(GL_FRAMEBUFFER, block_fbo.id());
  glViewport(0, 0, block_w, block_h);
  glEnable(GL_SCISSOR_TEST);
  for (const glm::ivec4& area : areas) {
    const glm::ivec4 b = blocks_of(area);
    all = glm::ivec4(glm::min(glm::ivec2(all), glm::ivec2(b)), glm::max(glm::ivec2(all.z, all.w), glm::ivec2(b.z, b.w)));
    glScissor(b.x, b.y, b.z - b.x, b.w - b.y);
    run_pass(block_pass, world_color.id(), glm::vec2(world_w, world_h), 0.0f);
  }
  glDisable(GL_SCISSOR_TEST);
  // Waits for the world, which is drawn by then in any case; the copy and the rest of the frame's
  // drawing then overlap with the CPU's work on it. One read of the blocks round every area.
  const int bw = all.z - all.x, bh = all.w - all.y;
  block_marks.resize(static_cast<std::size_t>(bw * bh));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(all.x, all.y, bw, bh, GL_RED, GL_UNSIGNED_BYTE, block_marks.data());
  // Each run of marked blocks along a row of an area is one quad, cut to the area.
  edge_vertices.clear();
  for (const glm::ivec4& area : areas) {
    const glm::ivec4 b = blocks_of(area);
    for (int y = b.y; y < b.w; ++y) {
      const std::uint8_t* row = block_marks.data() + static_cast<std::ptrdiff_t>(y - all.y) * bw - all.x;
      int x = b.x;
      while (x < b.z) {
        if (row[x] < 128) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < b.z && row[x] >= 128) ++x;
        const glm::vec2 lo(std::max(start * 4, area.x), std::max(y * 4, area.y));
        const glm::vec2 hi(std::min(x * 4, area.z), std::min((y + 1) * 4, area.w));
        edge_vertices.insert(edge_vertices.end(), {lo, glm::vec2(hi.x, lo.y), hi, lo, hi, glm::vec2(lo.x, hi.y)});
      }
    }
  }
  if (edge_vertices.empty()) return 0;
  glBindBuffer(GL_ARRAY_BUFFER, edge_vbo.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(edge_vertices.size() * sizeof(glm::vec2)), edge_vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return static_cast<int>(edge_vertices.size());
}

void SceneRenderer::Impl::smooth_edges(RenderStats& stats, int width, int height, bool keep, const std::vector<glm::ivec4>* changed) {
  // A smoothed pixel reads the world up to five pixels away (the longest average, filtered).
  constexpr int reach = 6;
  smooth_areas.assign(1, glm::ivec4(0, 0, world_w, world_h));
  if (keep) {
    ensure_smooth_target();
    if (changed && kept.smoothed) {
      smooth_areas.clear();
      for (const glm::ivec4& c : *changed)
        if (c.x < c.z && c.y < c.w)
          smooth_areas.emplace_back(glm::max(glm::ivec2(c.x, c.y) - reach, glm::ivec2(0)),
                                    glm::min(glm::ivec2(c.z, c.w) + reach, glm::ivec2(world_w, world_h)));
    }
  }
  kept.smoothed = keep;
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  if (!smooth_areas.empty()) {
    const glm::vec2 size(world_w, world_h);
    const int vertices = mark_blocks(smooth_areas);
    glBindFramebuffer(GL_FRAMEBUFFER, keep ? smooth_fbo.id() : 0);
    glViewport(0, 0, world_w, world_h);
    for (const glm::ivec4& area : smooth_areas) {
      copy_rect(world_color.id(), area, size);
      ++stats.draw_calls;
    }
    // The edges' quads are cut to their areas; where two areas overlap both draw the same.
    if (vertices > 0) {
      glBindVertexArray(edge_vao.id());
      glUseProgram(edge_pass.prog.id());
      glUniform2f(edge_pass.texel, 1.0f / size.x, 1.0f / size.y);
      glUniform1f(edge_pass.z, 0.0f);
      glDrawArrays(GL_TRIANGLES, 0, vertices);
      ++stats.draw_calls;
    }
  }
  if (keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    copy_rect(smooth_color.id(), glm::ivec4(0, 0, width, height), glm::vec2(width, height));
  }
  glEnable(GL_CULL_FACE);
}

}  // namespace rc
