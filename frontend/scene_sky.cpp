/*
 * Paints the background of a view: a gradient sky, drifting clouds and the sun. One triangle
 * larger than the screen lies at the far depth, so pixels already holding nearer geometry reject
 * it and keep their colour. init_sky has to succeed first, since draw_sky uses the program,
 * uniform locations and vertex array it makes. The fragment shader works from ray direction and
 * time alone, so moving the camera without turning it leaves the sky unchanged.
 */
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

// The view ray per corner: across the screen it is affine (points on the near and far planes
// are), so the rasterizer interpolates it exactly and no pixel inverts the projection.
const char* sky_vs = R"(
uniform mat4 u_inv_view_proj;
out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = u_inv_view_proj * vec4(p, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(p, 1.0, 1.0);
  v_ray = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* sky_fs = R"(
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_fog_color;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_time;
uniform int u_clouds;
out vec4 frag;
// Every branch runs on a software rasterizer, so the clouds cost every sky pixel: a hash of a
// few multiplies rather than a sine.
float hash(vec2 p) {
  vec3 q = fract(p.xyx * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
  vec3 dir = normalize(v_ray);
  float h = dir.y;
  vec3 col = mix(u_horizon, u_top, pow(smoothstep(0.0, 0.7, h), 0.7));
  // Meet the fog colour at the horizon, so fogged ground runs into the sky without a seam.
  col = mix(u_fog_color, col, smoothstep(-0.04, 0.3, h));
  float sd = max(dot(dir, u_sun_dir), 0.0);
  if (u_clouds != 0 && h > 0.0) {
    vec2 uv = dir.xz / (h + 0.12) * 1.4 + vec2(u_time * 0.006, 0.0);
    float c = vnoise(uv) * 0.55 + vnoise(uv * 2.3 + 7.0) * 0.3 + vnoise(uv * 5.1) * 0.15;
    c = smoothstep(0.55, 0.8, c) * smoothstep(0.0, 0.25, h);
    col = mix(col, mix(vec3(1.0), u_horizon, 0.25) + u_sun_color * 0.06, c * 0.85);
  }
  // Powers by squaring: 1200 = 1024 + 128 + 32 + 16.
  float s2 = sd * sd, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64;
  float s256 = s128 * s128, s512 = s256 * s256, s1024 = s512 * s512;
  float s1200 = s1024 * s128 * s32 * s16;
  col += u_sun_color * (s1200 * 1.6 + s8 * s2 * 0.14);
  frag = vec4(col, 1.0);
}
)";

}  // namespace

bool SceneRenderer::Impl::init_sky(std::string& error) {
  sky_prog = gl::make_program(sky_vs, sky_fs, error);
  if (!sky_prog) return false;
  auto u = [](const gl::Program& p, const char* n) { return gl::uniform(p, n); };
  s_inv_view_proj = u(sky_prog, "u_inv_view_proj");
  s_top = u(sky_prog, "u_top");
  s_horizon = u(sky_prog, "u_horizon");
  s_fog_color = u(sky_prog, "u_fog_color");
  s_sun_dir = u(sky_prog, "u_sun_dir");
  s_sun_color = u(sky_prog, "u_sun_color");
  s_time = u(sky_prog, "u_time");
  s_clouds = u(sky_prog, "u_clouds");
  sky_vao = gl::make_vertex_array();
  return true;
}

void SceneRenderer::Impl::draw_sky(const View& v, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  // The triangle's depth is exactly 1, the usual clear value, so GL_LESS would reject the sky
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_prog.id());
  glm::mat4 rot_only = v.view;
  rot_only[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 inv = glm::inverse(v.proj * rot_only);
  glUniformMatrix4fv(s_inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(s_top, 1, glm::value_ptr(env.sky_top));
  glUniform3fv(s_horizon, 1, glm::value_ptr(env.sky_horizon));
  glUniform3fv(s_fog_color, 1, glm::value_ptr(env.fog_color));
  // sun_dir points the way the light travels; the shader needs the direction towards the sun.
  glUniform3fv(s_sun_dir, 1, glm::value_ptr(-sun_dir));
  glUniform3fv(s_sun_color, 1, glm::value_ptr(sun_color));
  glUniform1f(s_time, seconds);
  glUniform1i(s_clouds, 1);
  glBindVertexArray(sky_vao.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  // glClear obeys the depth mask, so a later depth clear would do nothing if this stayed off.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace rc
