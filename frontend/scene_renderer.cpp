/*
 * Draws the world for the screen cameras from data prepared once a frame, and answers picking rays
 * from that same data. begin_frame must come first: it resets the statistics and refills the
 * prepared items and particles. render_screen then orders the cameras, chooses a main view,
 * renders its shadows and draws into an off-screen target, either whole or only in the rectangles
 * that changed, before presenting it at window size. Each pass goes through draw_camera, which
 * culls, then draws opaque items, sky, see-through items and particles in that order.
 */
#include "frontend/scene_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/scene_impl.hpp"

namespace rc {

// Any level other than 0 and 1 gets the highest profile. Fields left out keep the struct's
// defaults, so level 1 still redraws maps every 2 frames and the highest keeps a map side of 512.
QualityProfile quality_profile(int level) {
  switch (level) {
    case 0:
      return {.resolution_scale = 0.7f, .shadow_size = 0, .shadow_taps = 0, .shadow_distance = 0.0f, .draw_distance = 0.6f,
              .smooth_edges = false, .trilinear = false, .map_size = 256, .map_every = 3};
    case 1:
      return {.resolution_scale = 1.0f, .shadow_size = 1024, .shadow_taps = 1, .shadow_distance = 60.0f, .draw_distance = 0.8f,
              .smooth_edges = true, .smooth_edges_in_large_scenes = false, .smooth_still_edges = true, .trilinear = false,
              .map_size = 256};
    default:
      return {.resolution_scale = 1.0f, .shadow_size = 2048, .shadow_taps = 4, .shadow_distance = 90.0f, .draw_distance = 1.0f,
              .smooth_edges = true, .smooth_still_edges = true, .trilinear = true};
  }
}

namespace {

// The view's projection narrowed to a rectangle of pixels in its viewport: what lies outside
// the rectangle lies outside this frustum.
glm::mat4 rect_frustum(const glm::mat4& view_proj, glm::ivec4 viewport, glm::ivec4 rect) {
  // The rectangle holds two corners, the viewport an origin and a size. In an 800 by 600 viewport
  // at the origin, the rectangle (400, 0, 800, 300) gives lo (0, -1) and hi (1, 0).
  const glm::vec2 lo = (glm::vec2(rect.x - viewport.x, rect.y - viewport.y) / glm::vec2(viewport.z, viewport.w)) * 2.0f - 1.0f;
  const glm::vec2 hi = (glm::vec2(rect.z - viewport.x, rect.w - viewport.y) / glm::vec2(viewport.z, viewport.w)) * 2.0f - 1.0f;
  const glm::vec2 centre = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, glm::vec2(1e-6f));
  glm::mat4 narrow(1.0f);
  narrow[0][0] = 1.0f / half.x;
  narrow[1][1] = 1.0f / half.y;
  // With centre 0.5 and half 0.5, x from 0 to 1 is stretched to -1 to 1. The offset sits in the
  // column multiplied by w, so it still holds after the perspective divide.
  narrow[3][0] = -centre.x / half.x;
  narrow[3][1] = -centre.y / half.y;
  return narrow * view_proj;
}

}  // namespace

View make_view(const CameraItem& c, float aspect, float draw_distance) {
  View v;
  const Camera& cam = *c.camera;
  v.position = c.position;
  v.forward = glm::normalize(c.rotation * glm::vec3(0, 0, 1));
  v.right = glm::normalize(c.rotation * glm::vec3(1, 0, 0));
  v.up = glm::normalize(c.rotation * glm::vec3(0, 1, 0));
  // Our axes are x right, y up, z forward: a left-handed view, so the LH projections apply.
  glm::mat4 world = glm::mat4_cast(c.rotation);
  world[3] = glm::vec4(c.position, 1.0f);
  v.view = glm::inverse(world);
  const float near_clip = std::max(cam.near_clip, 0.01f);
  // The far plane stays at least one unit beyond the near one, whatever the camera and quality
  // ask, so the projection never divides by a zero depth range.
  v.far_clip = std::max(near_clip + 1.0f, cam.far_clip * draw_distance);
  v.orthographic = cam.orthographic;
  if (cam.orthographic) {
    // This is half the view's height: size 10 with aspect 2 shows 40 by 20 units.
    const float s = std::max(cam.orthographic_size, 0.01f);
    v.ortho_size = s;
    v.proj = glm::orthoLH_NO(-s * aspect, s * aspect, -s, s, near_clip, v.far_clip);
  } else {
    const float fov = glm::radians(std::clamp(cam.field_of_view, 1.0f, 170.0f));
    v.fov = fov;
    v.proj = glm::perspectiveLH_NO(fov, std::max(aspect, 0.01f), near_clip, v.far_clip);
  }
  v.view_proj = v.proj * v.view;
  return v;
}

// The caller binds the framebuffer and sets viewport and scissor; the clears below obey that
// scissor. A null cull matrix means the whole view is culled against its own frustum.
void SceneRenderer::Impl::draw_camera(const View& v, int viewport_h, bool with_sky, glm::vec4 clear_color, RenderStats& stats, bool shadows,
                                      const glm::mat4* cull) {
  // Clearing depth obeys the depth mask, so writes must be on first.
  glDepthMask(GL_TRUE);
  if (with_sky) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(clear_color.r, clear_color.g, clear_color.b, clear_color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Only the culling is narrowed. Projection and pixel scale stay those of the whole view, so a
  // redrawn rectangle matches the picture around it.
  const Planes planes = frustum_planes(cull ? *cull : v.view_proj);
  const float px_per_m = pixel_scale(v, viewport_h);
  refs.clear();
  transparent.clear();
  const auto cull_start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& p = prepared[i];
    if (!sphere_visible(planes, p.centre, p.radius)) continue;
    const float depth = glm::dot(p.centre - v.position, v.forward);
    const int mesh = pick_mesh(p, depth, px_per_m, v.orthographic);
    // A negative mesh means the item is not drawn at this depth.
    if (mesh < 0) continue;
    (p.transparent ? transparent : refs).push_back({static_cast<int>(i), mesh, depth});
  }
  own_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cull_start).count();
  stats.instances += static_cast<int>(refs.size() + transparent.size());

  glEnable(GL_DEPTH_TEST);
  // Equality must pass, since the sky lies at the far plane, the same depth the clear leaves.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const bool use_shadows = shadows && shadow_valid;
  const int taps = use_shadows ? quality.shadow_taps : 0;
  const MeshProgram& mp = use_mesh_programs(v, taps);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, use_shadows ? shadow_tex.id() : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textures.id());
  stats.draw_calls += draw_opaque(refs);
  // The sky last among the opaque things, on the far plane: it shades only what nothing covers.
  if (with_sky) draw_sky(v, stats);

  if (!transparent.empty()) {
    std::sort(transparent.begin(), transparent.end(), [](const DrawRef& a, const DrawRef& b) { return a.depth > b.depth; });
    glUseProgram(mp.prog.id());  // the sky's was bound
    glEnable(GL_BLEND);
    // Alpha keeps the distance of what lies behind.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    // Back to front; neighbours of one mesh still share a draw.
    std::size_t i = 0;
    // Only neighbours in depth order are joined: meshes A, A, B, A make three runs, because
    // merging the last A would break the order.
    while (i < transparent.size()) {
      std::size_t j = i;
      run.clear();
      while (j < transparent.size() && transparent[j].mesh == transparent[i].mesh) run.push_back(transparent[j++]);
      stats.draw_calls += draw_refs(run, false, false);
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (!v.orthographic) draw_particles(v, stats);
}

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(std::string& error) {
  Impl& I = *impl_;
  if (!I.init_meshes(error) || !I.init_shadows(error) || !I.init_sky(error) || !I.init_particles(error) ||
      !I.init_smoothing(error))
    return false;

  // Meshes are wound counter-clockwise seen from outside in our (left-handed on screen) axes.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  return true;
}

void SceneRenderer::begin_frame(const SceneSnapshot& snap, const Environment& env, const QualityProfile& quality,
                                float scaled_dt, float seconds) {
  Impl& I = *impl_;
  stats_ = RenderStats{};
  I.own_ms = 0.0;
  I.triangles = 0;
  ScopeTimer timer(I.own_ms);
  I.env = env;
  I.quality = quality;
  I.seconds = seconds;
  // A scene without a sun is lit by a fixed one slanting downward, so shading and shadows have a
  // direction either way.
  I.sun_dir = snap.has_sun ? snap.sun_direction : glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
  I.sun_color = snap.has_sun ? snap.sun_color : glm::vec3(1.0f, 0.97f, 0.9f);
  I.prepare(snap);
  I.step_particles(snap, scaled_dt);
}

bool SceneRenderer::render_screen(const SceneSnapshot& snap, int width, int height) {
  Impl& I = *impl_;
  std::vector<const CameraItem*> cams;
  for (const CameraItem& c : snap.cameras)
    if (c.camera->target_texture.empty()) cams.push_back(&c);
  // Lower depths are drawn first and later cameras draw over them; a stable sort keeps the
  // snapshot's order among equals.
  std::stable_sort(cams.begin(), cams.end(), [](const CameraItem* a, const CameraItem* b) { return a->camera->depth < b->camera->depth; });
  I.have_main = false;
  if (cams.empty() || width <= 0 || height <= 0) {
    stats_.own_ms = I.own_ms;
    return false;
  }

  const float scale = std::clamp(I.quality.resolution_scale, 0.25f, 1.0f);
  // At scale 0.7 a 1280 by 720 window gets a world of 896 by 504; neither side drops below one
  // pixel.
  const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
  const bool scaled = w != width || h != height;

  // The main view: the topmost camera covering most of the screen; it gets the shadows.
  const CameraItem* main = cams.front();
  for (const CameraItem* c : cams) {
    const glm::vec4 vp = c->camera->viewport;
    // The last match wins, hence the topmost. A viewport of 0.8 by 0.6 covers 0.48 and does not
    // count; if none does, the lowest camera stays main.
    if (vp.z * vp.w >= 0.5f) main = c;
  }
  {
    const glm::vec4 vp = main->camera->viewport;
    const float aspect = (vp.z * static_cast<float>(w)) / std::max(1.0f, vp.w * static_cast<float>(h));
    I.main = make_view(*main, aspect, I.quality.draw_distance);
    I.main_viewport_h = std::max(1, static_cast<int>(vp.w * static_cast<float>(h)));
    I.have_main = true;
    // Shadows come before the reuse decision, because both the view comparison and moved_rects
    // read shadow_valid.
    I.render_shadows(I.main, stats_);
  }

  auto pixel_viewport = [&](const CameraItem* c) {
    const glm::vec4 vp = glm::clamp(c->camera->viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    return glm::ivec4(static_cast<int>(vp.x * static_cast<float>(w)), static_cast<int>(vp.y * static_cast<float>(h)),
                      std::max(1, static_cast<int>(vp.z * static_cast<float>(w))), std::max(1, static_cast<int>(vp.w * static_cast<float>(h))));
  };
  // One camera that stands still since the last frame: its world is kept off screen, and
  // only the rectangle around what moved is drawn again. A scaled world is soft already; edge
  // smoothing is for the full-size one, in every view or only in still ones (where it is cheap):
  // still for two frames, so a screenshot's second draw of a moving view shows what the screen did.
  const bool single = cams.size() == 1;
  const bool same_view = single && I.same_view_as_kept(I.main, pixel_viewport(main), main->camera->clear_color);
  I.kept.still_frames = same_view ? I.kept.still_frames + 1 : 0;
  const bool smooth_moving = I.quality.smooth_edges && (!I.env.large || I.quality.smooth_edges_in_large_scenes);
  const bool smooth = !scaled && (smooth_moving || (I.quality.smooth_still_edges && I.kept.still_frames >= 2));
  I.code_distance = smooth;
  // An image kept with the other smoothing setting cannot be patched, so a switch draws the whole
  // world once.
  const bool still = same_view && I.kept.code_distance == smooth;
  // True with no rectangles means nothing changed: the loop below draws no items and the kept
  // image is shown again.
  const bool reuse = still && I.moved_rects(I.main, pixel_viewport(main), I.shadow_valid, I.redraw_rects);
  const bool sky_again = reuse && I.seconds - I.kept.drawn_at > 1.0f && !main->camera->orthographic;
  // Always off screen: the window has no depth buffer (see frontend.cpp).
  I.set_texture_filter(I.quality.trilinear);
  I.ensure_world_target(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, I.world_fbo.id());
  glEnable(GL_SCISSOR_TEST);
  for (const CameraItem* c : cams) {
    const glm::ivec4 vp = pixel_viewport(c);
    glViewport(vp.x, vp.y, vp.z, vp.w);
    ++stats_.cameras;
    const View v = c == main ? I.main : make_view(*c, static_cast<float>(vp.z) / static_cast<float>(vp.w), I.quality.draw_distance);
    if (reuse) {
      // Each changed rectangle by a pass culled to it.
      for (const glm::ivec4& r : I.redraw_rects) {
        // The scissor takes width and height, not a second corner. The viewport stays whole, so
        // pixels land where they did before.
        glScissor(r.x, r.y, r.z - r.x, r.w - r.y);
        const glm::mat4 cull = rect_frustum(v.view_proj, vp, r);
        I.draw_camera(v, vp.w, !c->camera->orthographic, c->camera->clear_color, stats_, true, &cull);
      }
      if (sky_again) {
        glScissor(vp.x, vp.y, vp.z, vp.w);
        I.draw_sky(v, stats_);
      }
      continue;
    }
    glScissor(vp.x, vp.y, vp.z, vp.w);
    I.draw_camera(v, vp.w, !c->camera->orthographic, c->camera->clear_color, stats_, true);
  }
  glDisable(GL_SCISSOR_TEST);
  if (single)
    I.keep_world(I.main, pixel_viewport(main), main->camera->clear_color, !reuse, sky_again);
  else
    I.kept.in_target = false;
  // Reset only after keep_world has recorded the value used for this image.
  I.code_distance = false;
  if (smooth)
    I.smooth_edges(stats_, width, height, still, reuse && !sky_again ? &I.redraw_rects : nullptr);
  else
    I.present_world(width, height);
  glViewport(0, 0, width, height);
  stats_.own_ms = I.own_ms;
  stats_.triangles = I.triangles;
  return true;
}

// On false the outputs are left untouched. The view is that of the latest render_screen, which
// clears it when it finds no screen camera.
bool SceneRenderer::main_view(glm::mat4& view_proj, glm::vec3& position, glm::vec3& forward) const {
  if (!impl_->have_main) return false;
  view_proj = impl_->main.view_proj;
  position = impl_->main.position;
  forward = impl_->main.forward;
  return true;
}

// The direction must have unit length, since its dot products are used as distances. Items are
// those of the last begin_frame, in view or not.
const MeshRenderer* SceneRenderer::pick(glm::vec3 origin, glm::vec3 direction) const {
  const Impl& I = *impl_;
  const MeshRenderer* best = nullptr;
  float best_t = 1e30f;
  for (const Prepared& p : I.prepared) {
    // Cheap sphere reject, then the ray against the mesh's box in its own space.
    const glm::vec3 oc = p.centre - origin;
    const float tc = glm::dot(oc, direction);
    // The left side is the squared distance by which the ray misses the centre. With oc (3, 0, 4)
    // along z it is 25 - 16 = 9, so a radius of 2 is rejected. Spheres wholly behind the origin go
    // too.
    if (glm::dot(oc, oc) - tc * tc > p.radius * p.radius || tc + p.radius < 0.0f) continue;
    const glm::mat4 inv = glm::inverse(p.model);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(direction, 0.0f));
    const GpuMesh& gm = I.meshes[static_cast<std::size_t>(p.mesh)];
    // Starting at zero keeps hits in front of the origin; an origin inside the box hits at once.
    float t0 = 0.0f, t1 = 1e30f;
    bool hit = true;
    for (int a = 0; a < 3 && hit; ++a) {
      // The small margin gives flat meshes some thickness to hit.
      const float lo = gm.bounds_min[a] - 1e-3f, hi = gm.bounds_max[a] + 1e-3f;
      // A ray parallel to this pair of faces never crosses them, so it can hit only if it starts
      // between them; this also avoids dividing by almost zero.
      if (std::abs(d[a]) < 1e-9f) {
        if (o[a] < lo || o[a] > hi) hit = false;
        continue;
      }
      float ta = (lo - o[a]) / d[a], tb = (hi - o[a]) / d[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) hit = false;
    }
    // Distances along the local ray are in world units only without scale: compare in world.
    if (hit) {
      const glm::vec3 wp = glm::vec3(p.model * glm::vec4(o + d * t0, 1.0f));
      const float t = glm::distance(wp, origin);
      if (t < best_t) {
        best_t = t;
        best = p.renderer;
      }
    }
  }
  return best;
}

}  // namespace rc
