// The world drawn off screen comes to the screen through full-screen passes: a copy (scaled up
// at Low), or a copy that marks the outlines and then an average over the marked pixels. They are
// draws, never framebuffer blits: a software driver blits on the calling thread once all drawing
// before it is done, while a draw is rasterized by its workers like any other.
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

const char* copy_fs = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
void main() { frag = texelFetch(u_world, ivec2(gl_FragCoord.xy), 0); }
)";

const char* scaled_fs = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
void main() { frag = textureLod(u_world, gl_FragCoord.xy * u_texel, 0.0); }
)";

// Jagged edges are where one thing stands in front of another. The world's opaque pixels carry
// their distance in alpha, so a pixel whose distance differs from a neighbour's lies on an
// outline; textures with contrast (windows, road lines) make no edges, as they did to a test by
// brightness alone. The copy marks those pixels in the depth buffer: a software rasterizer runs
// the code after a discard for every pixel, but skips a whole block of pixels that fail the
// depth test. Unfiltered reads are the cheapest there are to it.
const char* mark_fs = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
float at(ivec2 p, ivec2 hi) { return texelFetch(u_world, clamp(p, ivec2(0), hi), 0).a; }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 hi = ivec2(1.0 / u_texel + 0.5) - 1;
  frag = texelFetch(u_world, p, 0);
  float c = frag.a;
  float jump = max(max(abs(at(p + ivec2(1, 0), hi) - c), abs(at(p - ivec2(1, 0), hi) - c)),
                   max(abs(at(p + ivec2(0, 1), hi) - c), abs(at(p - ivec2(0, 1), hi) - c)));
  // 0.025 of the code is a fifth of the distance.
  gl_FragDepth = jump < 0.025 ? 1.0 : 0.0;
}
)";

// The same marks from two gathers of alpha: one at the pixel's lower left corner (left, below,
// itself), one at its upper right (right, above); the sampler clamps at the border.
const char* gather_mark_fs = R"(
#extension GL_ARB_texture_gather : require
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
void main() {
  vec2 corner = floor(gl_FragCoord.xy) * u_texel;
  vec4 lo = textureGather(u_world, corner, 3);
  vec4 hi = textureGather(u_world, corner + u_texel, 3);
  frag = texelFetch(u_world, ivec2(gl_FragCoord.xy), 0);
  vec4 jump = abs(vec4(lo.x, lo.z, hi.x, hi.z) - frag.a);
  gl_FragDepth = max(max(jump.x, jump.y), max(jump.z, jump.w)) < 0.025 ? 1.0 : 0.0;
}
)";

// On the marked pixels: averaged along the edge that the four blocks' lumas show, further the
// closer it runs to an axis (where the stairs are long); the shorter average is kept where the
// longer one would leave the blocks' range.
const char* smooth_fs = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 uv) { return textureLod(u_world, uv, 0.0).rgb; }
void main() {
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
  frag = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

bool make_pass(const char* fs, ScreenPass& pass, std::string& error) {
  pass.prog = gl::make_program(pass_vs, fs, error);
  if (!pass.prog) return false;
  pass.texel = gl::uniform(pass.prog, "u_texel");
  pass.z = gl::uniform(pass.prog, "u_z");
  glUseProgram(pass.prog.id());
  glUniform1i(gl::uniform(pass.prog, "u_world"), 3);
  return true;
}

}  // namespace

bool SceneRenderer::Impl::init_smoothing(std::string& error) {
  if (!make_pass(copy_fs, copy_pass, error) || !make_pass(scaled_fs, scaled_pass, error) || !make_pass(mark_fs, mark_pass, error) ||
      !make_pass(smooth_fs, smooth_pass, error))
    return false;
  // Without gathers (an old driver) the marks take four more plain reads.
  std::string no_gather;
  if (ScreenPass gathered; make_pass(gather_mark_fs, gathered, no_gather)) mark_pass = std::move(gathered);
  pass_vao = gl::make_vertex_array();
  return true;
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
  run_pass(scaled ? scaled_pass : copy_pass, world_color.id(), glm::vec2(width, height), 0.0f);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::Impl::smooth_edges(RenderStats& stats, int width, int height, bool keep, const glm::ivec4* changed) {
  // A smoothed pixel reads the world up to five pixels away (the longest average, filtered).
  constexpr int reach = 6;
  glm::ivec4 area(0, 0, world_w, world_h);
  if (keep) {
    ensure_smooth_target();
    if (changed && kept.smoothed) {
      if (changed->x >= changed->z || changed->y >= changed->w)
        area = glm::ivec4(0);
      else
        area = glm::ivec4(glm::max(glm::ivec2(changed->x, changed->y) - reach, glm::ivec2(0)),
                          glm::min(glm::ivec2(changed->z, changed->w) + reach, glm::ivec2(world_w, world_h)));
    }
  }
  kept.smoothed = keep;
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (area.x < area.z && area.y < area.w) {
    glBindFramebuffer(GL_FRAMEBUFFER, keep ? smooth_fbo.id() : 0);
    glViewport(0, 0, world_w, world_h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.z - area.x, area.w - area.y);
    const glm::vec2 size(world_w, world_h);
    // The copy with edge pixels at depth 0, the rest at 1.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    run_pass(mark_pass, world_color.id(), size, 0.0f);
    // Then smoothed where the depth test passes, half way in.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    run_pass(smooth_pass, world_color.id(), size, 0.0f);
    stats.draw_calls += 2;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_DEPTH_TEST);
  if (keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    run_pass(copy_pass, smooth_color.id(), glm::vec2(width, height), 0.0f);
  }
  glEnable(GL_CULL_FACE);
}

}  // namespace rc
