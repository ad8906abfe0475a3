/*
 * Turns the particle simulation into camera-facing quads and draws them over a finished view.
 * Setup runs once; each frame the emitters are stepped once and two lists of billboards collected,
 * which every perspective view of that frame then draws with its own right and up vectors. Both
 * lists pass through one instance buffer, refilled before each draw. While either list holds
 * anything, moved_rects refuses to reuse the kept world image.
 */
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

// Corners run from -1 to 1, so the size is half the quad's side: size 0.5 gives a quad one unit
// wide.
const char* particle_vs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_c;
out vec4 v_color;
void main() {
  vec3 w = i_pos_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * i_pos_size.w;
  v_c = a_corner;
  v_color = i_color;
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// r is the squared distance from the centre, so the fade needs no root: halfway out r is 0.25 and
// alpha (0.75 squared) about 0.56. Colour leaves multiplied by alpha, which the blend factors in
// draw_particles rely on.
const char* particle_fs = R"(
in vec2 v_c;
in vec4 v_color;
out vec4 frag;
void main() {
  float r = dot(v_c, v_c);
  if (r > 1.0) discard;
  float a = (1.0 - r);
  a = a * a * v_color.a;
  frag = vec4(v_color.rgb * a, a);
}
)";

}  // namespace

bool SceneRenderer::Impl::init_particles(std::string& error) {
  particle_prog = gl::make_program(particle_vs, particle_fs, error);
  if (!particle_prog) return false;
  auto u = [](const gl::Program& p, const char* n) { return gl::uniform(p, n); };
  p_view_proj = u(particle_prog, "u_view_proj");
  p_right = u(particle_prog, "u_right");
  p_up = u(particle_prog, "u_up");

  particle_vao = gl::make_vertex_array();
  particle_quad = gl::make_buffer();
  particle_vbo = gl::make_buffer();
  glBindVertexArray(particle_vao.id());
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, particle_quad.id());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // An attribute pointer takes the buffer bound at the time, so this bind must precede attributes
  // 1 and 2.
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo.id());
  glBufferData(GL_ARRAY_BUFFER, 1024, nullptr, GL_STREAM_DRAW);
  particle_capacity = 1024;
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

void SceneRenderer::Impl::step_particles(const SceneSnapshot& snap, float scaled_dt) {
  live_particles.clear();
  for (const ParticleItem& p : snap.particles) {
    const ParticleSystem& ps = *p.system;
    EmitterState s;
    s.effect = ps.effect;
    s.emitting = ps.emitting;
    s.rate = ps.rate;
    s.size = ps.size;
    s.speed = ps.speed;
    s.color = ps.color;
    s.max_particles = ps.max_particles;
    s.position = p.position;
    s.forward = p.forward;
    live_particles.push_back({&ps, s});
  }
  particles.update(live_particles, scaled_dt);
  additive.clear();
  blended.clear();
  particles.collect(additive, blended);
}

void SceneRenderer::Impl::upload_billboards(const std::vector<Billboard>& list) {
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo.id());
  const std::size_t bytes = list.size() * sizeof(glm::vec4) * 2;
  // Capacity counts bytes, 32 per billboard, and never shrinks: 40 billboards need 1280, so 1024
  // grows to 2048.
  if (bytes > particle_capacity) particle_capacity = std::max(bytes, particle_capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_capacity), nullptr, GL_STREAM_DRAW);
  std::vector<glm::vec4> data;
  data.reserve(list.size() * 2);
  for (const Billboard& b : list) {
    data.push_back(glm::vec4(b.position, b.size));
    data.push_back(b.color);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void SceneRenderer::Impl::draw_particles(const View& v, RenderStats& stats) {
  if (additive.empty() && blended.empty()) return;
  glUseProgram(particle_prog.id());
  glUniformMatrix4fv(p_view_proj, 1, GL_FALSE, glm::value_ptr(v.view_proj));
  glUniform3fv(p_right, 1, glm::value_ptr(v.right));
  glUniform3fv(p_up, 1, glm::value_ptr(v.up));
  glBindVertexArray(particle_vao.id());
  glEnable(GL_BLEND);
  // Particles are still hidden by solid things but leave the depth as it was, which a later redraw
  // of the sky alone depends on.
  glDepthMask(GL_FALSE);
  // The strip's corners run counter-clockwise on screen while init makes clockwise the front, so
  // culling would drop every quad.
  glDisable(GL_CULL_FACE);
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<Billboard>& list = pass == 0 ? blended : additive;
    if (list.empty()) continue;
    upload_billboards(list);
    // The source factor is one because the shader has already multiplied by alpha. At alpha 0.25 a
    // blended particle leaves three quarters of what lies behind; an additive one leaves it all.
    glBlendFuncSeparate(GL_ONE, pass == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE, GL_ZERO, GL_ONE);  // alpha: the distance behind
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
    ++stats.draw_calls;
    stats.particles += static_cast<int>(list.size());
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

}  // namespace rc
