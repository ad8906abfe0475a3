#include <string>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

// A full-screen triangle at the depth the pass asks for.
const char* smooth_vs = R"(
uniform float u_z;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, u_z, 1.0);
}
)";

// Jagged edges are where one thing stands in front of another. The world's opaque pixels carry
// their distance in alpha, so two filtered reads, each the mean of a 2x2 block diagonal to the
// other, tell where the distance jumps; textures with contrast (windows, road lines) make no
// edges, as they did to a test by brightness alone. This first pass only marks those pixels in
// the depth buffer: a software rasterizer runs the code after a discard for every pixel, but
// skips a whole block of pixels that fail the depth test.
const char* mark_fs = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
void main() {
  vec2 uv = gl_FragCoord.xy * u_texel;
  vec2 t = u_texel * 0.5;
  // 0.015 of the code is a tenth of the distance.
  if (abs(textureLod(u_world, uv - t, 0.0).a - textureLod(u_world, uv + t, 0.0).a) < 0.015) discard;
  frag = vec4(0.0);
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

bool make_pass(const char* fs, gl::Program& prog, GLint& texel, GLint& z, std::string& error) {
  prog = gl::make_program(smooth_vs, fs, error);
  if (!prog) return false;
  texel = gl::uniform(prog, "u_texel");
  z = gl::uniform(prog, "u_z");
  glUseProgram(prog.id());
  glUniform1i(gl::uniform(prog, "u_world"), 3);
  return true;
}

}  // namespace

bool SceneRenderer::Impl::init_smoothing(std::string& error) {
  if (!make_pass(mark_fs, mark_prog, m_texel, m_z, error) || !make_pass(smooth_fs, smooth_prog, e_texel, e_z, error)) return false;
  smooth_vao = gl::make_vertex_array();
  return true;
}

void SceneRenderer::Impl::smooth_edges(RenderStats& stats, bool keep, const glm::ivec4* changed) {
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
  const GLuint into = keep ? smooth_fbo.id() : 0;
  kept.smoothed = keep;
  if (area.x < area.z && area.y < area.w) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.z - area.x, area.w - area.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, world_fbo.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    glBlitFramebuffer(area.x, area.y, area.z, area.w, area.x, area.y, area.z, area.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, world_w, world_h);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, world_color.id());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(smooth_vao.id());
    const float tx = 1.0f / static_cast<float>(world_w), ty = 1.0f / static_cast<float>(world_h);

    // Edge pixels get depth 0 over a cleared 1, colour untouched.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(mark_prog.id());
    glUniform2f(m_texel, tx, ty);
    glUniform1f(m_z, -1.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Then smoothed where the depth test passes, half way in.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    glUseProgram(smooth_prog.id());
    glUniform2f(e_texel, tx, ty);
    glUniform1f(e_z, 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.draw_calls += 2;

    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
  }
  if (keep) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, smooth_fbo.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, world_w, world_h, 0, 0, world_w, world_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace rc
