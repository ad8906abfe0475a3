#include <glm/gtc/type_ptr.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

const char* smooth_vs = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edges found from the lumas of the four diagonal neighbours; the pixel is then averaged along
// the edge, further the closer the edge runs to an axis (where the stairs are long), and the
// shorter average is kept where the longer one would reach past the neighbourhood's range.
// Pixels without contrast are discarded after five unfiltered reads: a software rasterizer
// skips the rest for every block of pixels that all leave, and most of a picture is flat. The
// world is copied beneath first, so discarded pixels show it as it is.
const char* smooth_fs = R"(
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 uv) { return textureLod(u_world, uv, 0.0).rgb; }
float luma_at(ivec2 p, ivec2 last) { return luma(texelFetch(u_world, clamp(p, ivec2(0), last), 0).rgb); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(u_world, 0) - 1;
  float lm = luma_at(p, last);
  float nw = luma_at(p + ivec2(-1, -1), last);
  float ne = luma_at(p + ivec2(1, -1), last);
  float sw = luma_at(p + ivec2(-1, 1), last);
  float se = luma_at(p + ivec2(1, 1), last);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0833, hi * 0.166)) discard;
  vec2 uv = (vec2(p) + 0.5) * u_texel;
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_texel;
  vec3 a = 0.5 * (at(uv - dir / 6.0) + at(uv + dir / 6.0));
  vec3 b = a * 0.5 + 0.25 * (at(uv - dir * 0.5) + at(uv + dir * 0.5));
  float lb = luma(b);
  frag = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

}  // namespace

bool SceneRenderer::Impl::init_smoothing(std::string& error) {
  smooth_prog = gl::make_program(smooth_vs, smooth_fs, error);
  if (!smooth_prog) return false;
  e_texel = gl::uniform(smooth_prog, "u_texel");
  glUseProgram(smooth_prog.id());
  glUniform1i(gl::uniform(smooth_prog, "u_world"), 3);
  smooth_vao = gl::make_vertex_array();
  return true;
}

void SceneRenderer::Impl::smooth_edges(RenderStats& stats) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, world_fbo.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, world_w, world_h, 0, 0, world_w, world_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(smooth_prog.id());
  glUniform2f(e_texel, 1.0f / static_cast<float>(world_w), 1.0f / static_cast<float>(world_h));
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, world_color.id());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(smooth_vao.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace rc
