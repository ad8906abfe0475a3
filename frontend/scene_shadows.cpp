#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

const char* depth_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 5) in vec4 i_m0;
layout(location = 6) in vec4 i_m1;
layout(location = 7) in vec4 i_m2;
uniform mat4 u_view_proj;
void main() {
  vec4 p = vec4(a_pos, 1.0);
  gl_Position = u_view_proj * vec4(dot(i_m0, p), dot(i_m1, p), dot(i_m2, p), 1.0);
}
)";

const char* depth_fs = R"(
void main() {}
)";

}  // namespace

bool SceneRenderer::Impl::init_shadows(std::string& error) {
  depth_prog = gl::make_program(depth_vs, depth_fs, error);
  if (!depth_prog) return false;
  d_view_proj = gl::uniform(depth_prog, "u_view_proj");
  return true;
}

void SceneRenderer::Impl::ensure_shadow_map(int size) {
  if (size == shadow_size) return;
  shadow_fbo.reset();
  shadow_tex.reset();
  shadow_size = size;
  if (size <= 0) return;
  shadow_tex = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D, shadow_tex.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadow_fbo = gl::make_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex.id(), 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Renders the shadow map around what the main view looks at. The sun stands still, so the
// map is redrawn every other frame (a moving car's shadow trails by one frame, unseen) unless
// the view has moved away from the area it covers, and not at all while the same casters stand
// where they stood for the map as it is.
void SceneRenderer::Impl::render_shadows(const View& view, RenderStats& stats) {
  if (quality.shadow_size <= 0 || view.orthographic) {
    shadow_valid = false;
    return;
  }
  const bool resized = shadow_size != quality.shadow_size;
  const bool was_valid = shadow_valid;
  ensure_shadow_map(quality.shadow_size);
  const glm::vec3 focus = view.position + view.forward * (quality.shadow_distance * 0.45f);
  ++shadow_frame;
  if (shadow_valid && !resized && shadow_frame % 2 == 0 && glm::distance(focus, shadow_focus) < quality.shadow_distance * 0.05f) return;
  shadow_valid = false;
  shadow_focus = focus;
  const float dist = quality.shadow_distance;
  const float half = dist * 0.6f;
  glm::vec3 centre = view.position + view.forward * (dist * 0.45f);
  const glm::vec3 l = sun_dir;
  const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 light_view = glm::lookAtLH(centre - l * 250.0f, centre, up);
  // Snap the centre to whole texels so shadows do not crawl as the camera moves.
  const float texel_world = 2.0f * half / static_cast<float>(shadow_size);
  glm::vec4 lc = light_view * glm::vec4(centre, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(lc) / texel_world) * texel_world;
  light_view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(lc), 0.0f)) * light_view;
  const glm::mat4 light_proj = glm::orthoLH_NO(-half, half, -half, half, 1.0f, 500.0f);
  const glm::mat4 light_vp = light_proj * light_view;
  const Planes planes = frustum_planes(light_vp);

  // Casters are drawn in their simple forms (a shadow shows no wheel arch), and not at all
  // when the main view would not show them.
  const float px_per_m = pixel_scale(view, main_viewport_h);
  refs.clear();
  {
    ScopeTimer cull_timer(own_ms);
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      const Prepared& p = prepared[i];
      if (!p.casts || p.transparent || !sphere_visible(planes, p.centre, p.radius)) continue;
      if (pick_mesh(p, glm::dot(p.centre - view.position, view.forward), px_per_m, false) < 0) continue;
      refs.push_back({static_cast<int>(i), p.mesh_low >= 0 ? p.mesh_low : p.mesh, 0.0f});
    }
  }
  {
    ScopeTimer compare_timer(own_ms);
    bool same = was_valid && !resized && light_vp == shadow_light_vp && refs.size() == shadow_casters.size();
    for (std::size_t i = 0; same && i < refs.size(); ++i) {
      const Prepared& p = prepared[static_cast<std::size_t>(refs[i].item)];
      const ShadowCaster& c = shadow_casters[i];
      same = c.renderer == p.renderer && c.mesh == refs[i].mesh && same_pose(c.rows, p.data.rows);
    }
    if (same) {
      shadow_valid = true;
      return;
    }
    shadow_light_vp = light_vp;
    shadow_casters.resize(refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
      const Prepared& p = prepared[static_cast<std::size_t>(refs[i].item)];
      ShadowCaster& c = shadow_casters[i];
      c.renderer = p.renderer;
      c.mesh = refs[i].mesh;
      std::memcpy(c.rows, p.data.rows, sizeof c.rows);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo.id());
  glViewport(0, 0, shadow_size, shadow_size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // Casters are closed but for their undersides, so the faces turned from the sun lie behind
  // those facing it: culling them changes no depth and halves the pixels.
  glEnable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth_prog.id());
  glUniformMatrix4fv(d_view_proj, 1, GL_FALSE, glm::value_ptr(light_vp));
  stats.draw_calls += draw_refs(refs, true, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f);
  shadow_matrix = bias * light_vp;
  shadow_texel = 0.75f / static_cast<float>(shadow_size);
  shadow_normal_bias = texel_world * 1.5f;
  shadow_valid = true;
}

}  // namespace rc
