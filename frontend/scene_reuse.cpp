// The kept world image: while the view stands still, only the rectangle around what moved
// since the last frame (with the floor its shadow sweeps) is cleared and drawn again.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

bool same_environment(const Environment& a, const Environment& b) {
  return a.ambient == b.ambient && a.fog_color == b.fog_color && a.fog_start == b.fog_start && a.fog_end == b.fog_end &&
         a.sky_top == b.sky_top && a.sky_horizon == b.sky_horizon;
}

// Grows the (x0, y0, x1, y1) rectangle by a point in clip space in front of the near plane.
void add_clip(glm::ivec4 viewport, glm::vec4 clip, glm::vec4& box) {
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const float x = static_cast<float>(viewport.x) + (ndc.x * 0.5f + 0.5f) * static_cast<float>(viewport.z);
  const float y = static_cast<float>(viewport.y) + (ndc.y * 0.5f + 0.5f) * static_cast<float>(viewport.w);
  box = glm::vec4(std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y));
}

// The same for the hull of points in clip space, cut by the near plane: what lies before it
// shows nowhere, and where the hull crosses it, its outline on screen is where its edges cross.
// Every pair of points on either side stands for those edges (their crossings all lie in the
// cut hull), so a walker beside the camera bounds only what of it and its shadow is in view.
void add_hull(glm::ivec4 viewport, const glm::vec4* clip, int count, glm::vec4& box) {
  // z + w: the distance past the near plane in clip space, for either projection.
  bool cut = false;
  for (int i = 0; i < count; ++i) {
    if (clip[i].z + clip[i].w >= 0.0f && clip[i].w > 0.0f)
      add_clip(viewport, clip[i], box);
    else
      cut = true;
  }
  if (!cut) return;
  for (int i = 0; i < count; ++i) {
    const float di = clip[i].z + clip[i].w;
    if (di >= 0.0f && clip[i].w > 0.0f) continue;
    for (int j = 0; j < count; ++j) {
      const float dj = clip[j].z + clip[j].w;
      if (dj <= 0.0f || clip[j].w <= 0.0f) continue;
      glm::vec4 at = clip[i] + (clip[j] - clip[i]) * (-di / (dj - di));
      at.w = std::max(at.w, 1e-6f);
      add_clip(viewport, at, box);
    }
  }
}

// Each camera pass over a rectangle of its own costs its culling and draw calls, about what
// this many pixels of the world do: rectangles are joined while that costs fewer pixels, and
// there are never more than a few.
constexpr float pass_pixels = 20000.0f;
constexpr std::size_t most_rects = 4;

float area(glm::vec4 b) { return (b.z - b.x) * (b.w - b.y); }
glm::vec4 joined(glm::vec4 a, glm::vec4 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)}; }

// The changed items' boxes into a few rectangles: walkers and cars apart on screen (one near on
// the left, others far off on the right) are redrawn each on its own, not the span between.
void join_boxes(std::vector<glm::vec4>& boxes) {
  // Each box first into the first rectangle it joins cheaply, then the rectangles pairwise,
  // cheapest first, until joining costs more than a pass and no more than a few are left.
  std::vector<glm::vec4> rects;
  for (const glm::vec4& b : boxes) {
    bool placed = false;
    for (glm::vec4& r : rects) {
      const glm::vec4 u = joined(r, b);
      if (area(u) - area(r) - area(b) <= pass_pixels) {
        r = u;
        placed = true;
        break;
      }
    }
    if (!placed) rects.push_back(b);
  }
  while (rects.size() > 1) {
    std::size_t bi = 0, bj = 1;
    float best = 1e30f;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const float extra = area(joined(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (extra < best) {
          best = extra;
          bi = i;
          bj = j;
        }
      }
    if (best > pass_pixels && rects.size() <= most_rects) break;
    rects[bi] = joined(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  boxes.swap(rects);
}

// Shown as it was kept: the same renderer, mesh and material, at the same pose but for its
// wavering.
bool unmoved(const KeptItem& k, const MeshRenderer* renderer, int mesh, const InstanceData& data) {
  return k.renderer == renderer && k.mesh == mesh && k.data.color == data.color && k.data.params == data.params &&
         same_pose(k.data.rows, data.rows);
}

}  // namespace

bool SceneRenderer::Impl::same_view_as_kept(const View& v, glm::ivec4 viewport, glm::vec4 clear_color) const {
  const int taps = shadow_valid ? quality.shadow_taps : 0;
  return kept.view_proj == v.view_proj && kept.viewport == viewport && kept.clear_color == clear_color && same_environment(kept.env, env) && kept.sun_dir == sun_dir &&
         kept.sun_color == sun_color && kept.shadow_taps == taps;
}

bool SceneRenderer::Impl::moved_rects(const View& v, glm::ivec4 viewport, bool shadows, std::vector<glm::ivec4>& rects) const {
  // Particles move anywhere.
  rects.clear();
  if (!kept.in_target || seconds < kept.drawn_at) return false;
  if (!additive.empty() || !blended.empty() || kept.items.size() != prepared.size() || kept.older.size() != prepared.size())
    return false;
  const glm::vec3 light = glm::normalize(sun_dir);
  const Planes planes = frustum_planes(v.view_proj);
  // The clouds drift, so the sky is drawn again once a second: alone, over what stands in front
  // of it by the kept depth, unless something see-through in view lies over it.
  if (!v.orthographic && seconds - kept.drawn_at > 1.0f)
    for (const Prepared& p : prepared)
      if (p.transparent && sphere_visible(planes, p.centre, p.radius)) return false;
  // A caster's shadow falls along the light, at most down to the lowest ground in view, which
  // hides what lies under it (the hills' buried halves), or else to the lowest thing in view;
  // one out of view shows no shadow.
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
  // An item lies inside its mesh's box, turned and scaled as it stands (far tighter on screen
  // than its sphere); its shadow inside what the box's corners cast down to the floor.
  auto add = [&](const KeptItem& k, glm::vec4& box) {
    const GpuMesh& gm = meshes[static_cast<std::size_t>(k.mesh)];
    std::array<glm::vec4, 8 * 9> clip;
    int n = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 local(corner & 1 ? gm.bounds_max.x : gm.bounds_min.x, corner & 2 ? gm.bounds_max.y : gm.bounds_min.y,
                            corner & 4 ? gm.bounds_max.z : gm.bounds_min.z, 1.0f);
      const glm::vec3 c(glm::dot(k.data.rows[0], local), glm::dot(k.data.rows[1], local), glm::dot(k.data.rows[2], local));
      clip[static_cast<std::size_t>(n++)] = v.view_proj * glm::vec4(c, 1.0f);
      if (!shadows) continue;
      // Shadow maps are coarse and filtered: a little wider than the caster, a cube of 0.3 m
      // about where the corner's shadow falls.
      const glm::vec3 end = c.y <= floor_y ? c : c + light * ((c.y - floor_y) / -light.y);
      for (int e = 0; e < 8; ++e)
        clip[static_cast<std::size_t>(n++)] =
            v.view_proj * glm::vec4(end + 0.3f * glm::vec3(e & 1 ? 1.0f : -1.0f, e & 2 ? 1.0f : -1.0f, e & 4 ? 1.0f : -1.0f), 1.0f);
    }
    add_hull(viewport, clip.data(), n, box);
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
  const glm::vec4 screen(viewport.x, viewport.y, viewport.x + viewport.z, viewport.y + viewport.w);
  std::vector<glm::vec4> boxes;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& p = prepared[i];
    const KeptItem& k = kept.items[i];
    const KeptItem& o = kept.older[i];
    if (unmoved(k, p.renderer, p.mesh, p.data) && (!shadows || unmoved(o, k.renderer, k.mesh, k.data))) continue;
    const KeptItem now{.renderer = p.renderer, .mesh = p.mesh, .data = p.data, .centre = p.centre, .radius = p.radius};
    if (unseen(k) && unseen(now) && (!shadows || unseen(o))) continue;
    glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
    add(k, box);
    add(now, box);
    if (shadows) add(o, box);
    // Two pixels of margin for the linear upscale and the smoothing's neighbours.
    box = glm::vec4(glm::max(glm::vec2(box) - 2.0f, glm::vec2(screen)), glm::min(glm::vec2(box.z, box.w) + 2.0f, glm::vec2(screen.z, screen.w)));
    if (box.x < box.z && box.y < box.w) boxes.push_back(box);
  }
  join_boxes(boxes);
  for (const glm::vec4& b : boxes) rects.emplace_back(glm::ivec2(glm::floor(glm::vec2(b))), glm::ivec2(glm::ceil(glm::vec2(b.z, b.w))));
  return true;
}

void SceneRenderer::Impl::keep_world(const View& v, glm::ivec4 viewport, glm::vec4 clear_color, bool full, bool sky) {
  kept.in_target = true;
  kept.view_proj = v.view_proj;
  kept.viewport = viewport;
  kept.code_distance = code_distance;
  kept.clear_color = clear_color;
  kept.env = env;
  kept.sun_dir = sun_dir;
  kept.sun_color = sun_color;
  kept.shadow_taps = shadow_valid ? quality.shadow_taps : 0;
  if (full || sky) kept.drawn_at = seconds;
  kept.older.swap(kept.items);
  kept.items.resize(prepared.size());
  const bool same_items = !full && kept.older.size() == prepared.size();
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& p = prepared[i];
    // What was not drawn again for its wavering stays as drawn, so that a slow drift still adds
    // up to a redraw.
    if (same_items && unmoved(kept.older[i], p.renderer, p.mesh, p.data))
      kept.items[i] = kept.older[i];
    else
      kept.items[i] = {.renderer = p.renderer, .mesh = p.mesh, .data = p.data, .centre = p.centre, .radius = p.radius};
  }
}

}  // namespace rc
