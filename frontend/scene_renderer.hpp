#pragma once
// Draws the 3D part of the engine's model: every live MeshRenderer through per-mesh instanced
// draws (thousands of objects cost a few dozen draw calls), a sky, one sun with ambient and fog,
// a shadow map, particles as billboards, and cameras rendering into named textures (minimap).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "frontend/gl.hpp"
#include "frontend/mesh_builder.hpp"
#include "frontend/particle_sim.hpp"
#include "frontend/snapshot.hpp"

namespace rc {

// What a quality level changes. Low renders the world at a lower resolution without shadows
// and sees less far; High has soft shadows over a wider area and smooths the world's edges.
struct QualityProfile {
  float resolution_scale = 1.0f;
  int shadow_size = 2048;  // 0: no shadows
  int shadow_taps = 4;
  float shadow_distance = 90.0f;
  float draw_distance = 1.0f;  // times each camera's far clip
  // Edge smoothing over the world's outlines: multisampling would double a software
  // rasterizer's frame; this adds some 4 ms to Medium's, which a parking level can afford and
  // the city cannot. In a still view (the menu's showroom, a paused level) only what moved is
  // smoothed again, at little cost.
  bool smooth_edges = false;
  bool smooth_edges_in_large_scenes = true;  // with smooth_edges: also in a large scene's moving views
  bool smooth_still_edges = false;
  bool trilinear = true;       // blend between texture mip levels (else the nearest level)
  // Side of the textures cameras draw into (the minimap): a map shown some 220 pixels wide at
  // 720 lines looks the same from 256, and a quarter of the pixels is a fifth of a Low frame.
  int map_size = 512;
  int map_every = 2;  // frames between redraws of those textures
};
QualityProfile quality_profile(int level);

struct RenderStats {
  int draw_calls = 0;
  int instances = 0;
  long long triangles = 0;
  int particles = 0;
  int cameras = 0;
  // CPU time of our own preparation (collecting, culling, sorting, instance and UI data),
  // without the GL driver's work; milliseconds, this frame.
  double own_ms = 0.0;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);

  // Per frame, before any camera: instance data, particles stepped by the scaled frame time.
  void begin_frame(const SceneSnapshot& snap, const Environment& env, const QualityProfile& quality, float scaled_dt,
                   float seconds);
  // Cameras with a target texture draw into it.
  void render_targets(const SceneSnapshot& snap);
  // Screen cameras by depth into framebuffer 0 of this size. False when there is no camera.
  bool render_screen(const SceneSnapshot& snap, int width, int height);

  // A camera's render texture (0 when no camera draws into that name).
  GLuint texture_for(const std::string& name) const;
  // The main view of the last frame: for picking, the listener and tests.
  bool main_view(glm::mat4& view_proj, glm::vec3& position, glm::vec3& forward) const;
  // The mesh renderer nearest along a world ray, or nullptr.
  const MeshRenderer* pick(glm::vec3 origin, glm::vec3 direction) const;
  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace rc
