#include <glm/gtc/type_ptr.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

const char* smooth_vs = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edges found from the lumas of the four diagonal neighbours; the pixel is then averaged along
// the edge, further the closer the edge runs to an axis (where the stairs are long), and the
// shorter average is kept where the longer one would reach past the neighbourhood's range.
// Nine fetches at one level: cheap where multisampling would double a software rasterizer's
// frame.
const char* smooth_fs = R"(
in vec2 v_uv;
uniform sampler2D u_world;
uniform vec2 u_texel;
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 uv) { return textureLod(u_world, uv, 0.0).rgb; }
void main() {
  vec3 m = at(v_uv);
  float lm = luma(m);
  float nw = luma(at(v_uv + vec2(-1.0, -1.0) * u_texel));
  float ne = luma(at(v_uv + vec2(1.0, -1.0) * u_texel));
  float sw = luma(at(v_uv + vec2(-1.0, 1.0) * u_texel));
  float se = luma(at(v_uv + vec2(1.0, 1.0) * u_texel));
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_texel;
  vec3 a = 0.5 * (at(v_uv - dir / 6.0) + at(v_uv + dir / 6.0));
  vec3 b = a * 0.5 + 0.25 * (at(v_uv - dir * 0.5) + at(v_uv + dir * 0.5));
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
