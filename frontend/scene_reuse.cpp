// The kept world image: while the view stands still, only the rectangle around what moved
// since the last frame (with the floor its shadow sweeps) is cleared and drawn again.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

bool same_environment(const Environment& a, const Environment& b) {
  return a.ambient == b.ambient && a.fog_color == b.fog_color && a.fog_start == b.fog_start && a.fog_end == b.fog_end &&
         a.sky_top == b.sky_top && a.sky_horizon == b.sky_horizon;
}

// Grows the (x0, y0, x1, y1) rectangle by a point on screen; false when the point lies behind
// the camera, where what it bounds is unbounded on screen.
bool add_point(const glm::mat4& view_proj, glm::ivec4 viewport, glm::vec3 p, glm::vec4& box) {
  const glm::vec4 clip = view_proj * glm::vec4(p, 1.0f);
  if (clip.w <= 1e-4f) return false;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const float x = static_cast<float>(viewport.x) + (ndc.x * 0.5f + 0.5f) * static_cast<float>(viewport.z);
  const float y = static_cast<float>(viewport.y) + (ndc.y * 0.5f + 0.5f) * static_cast<float>(viewport.w);
  box = glm::vec4(std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y));
  return true;
}

// The same for a cube of half side r about c (which holds the sphere of radius r).
bool add_sphere(const glm::mat4& view_proj, glm::ivec4 viewport, glm::vec3 c, float r, glm::vec4& box) {
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p = c + r * glm::vec3(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
    if (!add_point(view_proj, viewport, p, box)) return false;
  }
  return true;
}

}  // namespace

bool SceneRenderer::Impl::same_view_as_kept(const View& v, glm::ivec4 viewport, glm::vec4 clear_color) const {
  const int taps = shadow_valid ? quality.shadow_taps : 0;
  return kept.view_proj == v.view_proj && kept.viewport == viewport && kept.clear_color == clear_color && same_environment(kept.env, env) && kept.sun_dir == sun_dir &&
         kept.sun_color == sun_color && kept.shadow_taps == taps;
}

bool SceneRenderer::Impl::moved_rect(const View& v, glm::ivec4 viewport, bool shadows, glm::ivec4& rect) const {
  // The clouds drift: the sky is drawn whole at least once a second. Particles move anywhere.
  if (!kept.in_target || seconds - kept.drawn_at > 1.0f || seconds < kept.drawn_at) return false;
  if (!additive.empty() || !blended.empty() || kept.items.size() != prepared.size() || kept.older.size() != prepared.size())
    return false;
  const glm::vec3 light = glm::normalize(sun_dir);
  // A caster's shadow falls along the light, at most down to the lowest ground in view, which
  // hides what lies under it (the hills' buried halves), or else to the lowest thing in view;
  // one out of view shows no shadow.
  const Planes planes = frustum_planes(v.view_proj);
  float floor_y = 1e30f;
  if (shadows) {
    if (light.y > -0.1f) return false;  // long shadows reach too far to bound
    float ground_y = 1e30f;
    for (const Prepared& p : prepared) {
      if (!sphere_visible(planes, p.centre, p.radius)) continue;
      if (p.ground != Ground::none && !p.transparent) {
        ground_y = std::min(ground_y, p.top);
        continue;
      }
      const GpuMesh& gm = meshes[static_cast<std::size_t>(p.mesh)];
      const glm::vec3 half = (gm.bounds_max - gm.bounds_min) * 0.5f;
      const float reach = std::abs(p.model[0][1]) * half.x + std::abs(p.model[1][1]) * half.y + std::abs(p.model[2][1]) * half.z;
      floor_y = std::min(floor_y, p.centre.y - reach);
    }
    if (ground_y < 1e30f) floor_y = ground_y;
  }
  glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
  // An item lies inside its mesh's box, turned and scaled as it stands (far tighter on screen
  // than its sphere); its shadow inside what the box's corners cast down to the floor.
  auto add = [&](const KeptItem& k) {
    const GpuMesh& gm = meshes[static_cast<std::size_t>(k.mesh)];
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 local(corner & 1 ? gm.bounds_max.x : gm.bounds_min.x, corner & 2 ? gm.bounds_max.y : gm.bounds_min.y,
                            corner & 4 ? gm.bounds_max.z : gm.bounds_min.z, 1.0f);
      const glm::vec3 c(glm::dot(k.data.rows[0], local), glm::dot(k.data.rows[1], local), glm::dot(k.data.rows[2], local));
      if (!add_point(v.view_proj, viewport, c, box)) return false;
      if (!shadows) continue;
      // Shadow maps are coarse and filtered: a little wider than the caster.
      const glm::vec3 end = c.y <= floor_y ? c : c + light * ((c.y - floor_y) / -light.y);
      if (!add_sphere(v.view_proj, viewport, end, 0.3f, box)) return false;
    }
    return true;
  };
  // What moved out of sight, with all its shadow can reach (traffic behind the camera), changes
  // nothing on screen: the hull of its sphere and that sphere cast down to the floor lies
  // wholly outside one plane of the view.
  auto unseen = [&](const KeptItem& k) {
    const float r = shadows ? k.radius * (1.0f + 1.0f / -light.y) + 0.3f : k.radius;
    const glm::vec3 end = shadows && k.centre.y > floor_y ? k.centre + light * ((k.centre.y - floor_y) / -light.y) : k.centre;
    for (const glm::vec4& pl : planes)
      if (glm::dot(glm::vec3(pl), k.centre) + pl.w < -r && glm::dot(glm::vec3(pl), end) + pl.w < -r) return true;
    return false;
  };
  auto same = [](const KeptItem& k, const Prepared& p) {
    return k.renderer == p.renderer && k.mesh == p.mesh && std::memcmp(&k.data, &p.data, sizeof(InstanceData)) == 0;
  };
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& p = prepared[i];
    const KeptItem& k = kept.items[i];
    const KeptItem& o = kept.older[i];
    if (same(k, p) && (!shadows || (o.renderer == k.renderer && o.mesh == k.mesh &&
                                    std::memcmp(&o.data, &k.data, sizeof(InstanceData)) == 0)))
      continue;
    const KeptItem now{.renderer = p.renderer, .mesh = p.mesh, .data = p.data, .centre = p.centre, .radius = p.radius};
    if (unseen(k) && unseen(now) && (!shadows || unseen(o))) continue;
    if (!add(k) || !add(now) || (shadows && !add(o))) return false;
  }
  if (box.x > box.z) {
    rect = glm::ivec4(0);
    return true;
  }
  // Two pixels of margin for the linear upscale and the smoothing's neighbours.
  const glm::ivec2 lo = glm::max(glm::ivec2(glm::floor(glm::vec2(box.x, box.y))) - 2, glm::ivec2(viewport.x, viewport.y));
  const glm::ivec2 hi = glm::min(glm::ivec2(glm::ceil(glm::vec2(box.z, box.w))) + 2,
                                 glm::ivec2(viewport.x + viewport.z, viewport.y + viewport.w));
  rect = glm::ivec4(lo, hi);
  return true;
}

void SceneRenderer::Impl::keep_world(const View& v, glm::ivec4 viewport, glm::vec4 clear_color, bool full) {
  kept.in_target = true;
  kept.view_proj = v.view_proj;
  kept.viewport = viewport;
  kept.code_distance = code_distance;
  kept.clear_color = clear_color;
  kept.env = env;
  kept.sun_dir = sun_dir;
  kept.sun_color = sun_color;
  kept.shadow_taps = shadow_valid ? quality.shadow_taps : 0;
  if (full) kept.drawn_at = seconds;
  kept.older.swap(kept.items);
  kept.items.resize(prepared.size());
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& p = prepared[i];
    kept.items[i] = {.renderer = p.renderer, .mesh = p.mesh, .data = p.data, .centre = p.centre, .radius = p.radius};
  }
}

}  // namespace rc
