#pragma once
// Internal: the state and parts of SceneRenderer, shared by its sources and included by no one
// else. Where each part lives:
//   scene_renderer.cpp   set-up, the frame (begin, screen cameras, the camera pass), picking
//   scene_meshes.cpp     the mesh cache, prepared items, instanced draws, the surface textures
//   scene_shadows.cpp    the sun's shadow map
//   scene_sky.cpp        the sky behind everything
//   scene_particles.cpp  particle stepping and billboards
//   scene_targets.cpp    cameras drawing into named textures, the off-screen world target
//   scene_smoothing.cpp  the passes that bring the world target to the screen: copy, scale, smooth
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "frontend/draw_order.hpp"
#include "frontend/scene_renderer.hpp"

namespace rc {

struct InstanceData {
  glm::vec4 rows[3];
  glm::vec4 color;
  glm::vec4 params;  // tiling x, tiling y, emission, texture layer
};
static_assert(sizeof(InstanceData) == 80);

struct MeshKey {
  int kind;
  int variant;
  glm::vec3 size;
  int detail;
  bool operator==(const MeshKey& o) const { return kind == o.kind && variant == o.variant && size == o.size && detail == o.detail; }
};

// One item of a draw list with the mesh chosen for this view and its distance.
struct DrawRef {
  int item;
  int mesh;
  float depth;
};
struct MeshKeyHash {
  std::size_t operator()(const MeshKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.kind) * 1000003u ^ static_cast<std::size_t>(k.variant) * 7919u ^ static_cast<std::size_t>(k.detail) * 131u;
    for (int i = 0; i < 3; ++i) {
      std::uint32_t bits;
      std::memcpy(&bits, &k.size[i], 4);
      h = h * 31u + bits;
    }
    return h;
  }
};

struct GpuMesh {
  gl::VertexArray vao;
  gl::Buffer vbo;
  gl::Buffer ibo;
  GLsizei index_count = 0;
  glm::vec3 bounds_min{0.0f}, bounds_max{0.0f};
  bool flat = false;  // every triangle's corners share its normal
};

struct Prepared {
  int mesh;
  int mesh_low;  // the simpler form, or -1
  InstanceData data;
  glm::vec3 centre;
  float radius;
  bool casts;
  bool transparent;
  Ground ground;
  float top;
  const MeshRenderer* renderer;
  glm::mat4 model;
};

struct RenderTarget {
  gl::Framebuffer fbo;
  gl::Texture color;
  gl::Renderbuffer depth;
  int size = 0;
};

using Planes = std::array<glm::vec4, 6>;

// What the kept world image showed: one entry per prepared item, in order.
struct KeptItem {
  const MeshRenderer* renderer;
  int mesh;
  InstanceData data;
  glm::vec3 centre;
  float radius;
};

// The off-screen world of the last frame, kept so that a still view redraws only where
// something moved (a turntable's car) and copies the rest.
struct KeptWorld {
  bool in_target = false;  // the world target holds this image
  glm::mat4 view_proj{1.0f};
  glm::ivec4 viewport{0};
  bool code_distance = false;
  glm::vec4 clear_color{0.0f};
  Environment env;
  glm::vec3 sun_dir{0.0f}, sun_color{0.0f};
  int shadow_taps = 0;
  float drawn_at = -1e9f;  // seconds of the last draw of the whole sky
  bool smoothed = false;    // the smoothed target holds this image smoothed
  int still_frames = 0;     // frames in a row the view has stood still
  std::vector<KeptItem> items;
  std::vector<KeptItem> older;  // the frame before: the shadow map may still show it
};

// A full-screen pass over an image of the world.
struct ScreenPass {
  gl::Program prog;
  GLint texel = -1, z = -1;
};

// Adds the wall time of a scope to a counter (our own CPU work between GL calls).
struct ScopeTimer {
  double& into;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  explicit ScopeTimer(double& target) : into(target) {}
  ~ScopeTimer() { into += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); }
};

// A body at rest still wavers in the last bits of its pose from step to step (a car standing on
// its wheels turns by some 1e-7 a frame): rows of a model matrix this close put it on the same
// pixels and the same shadow texels.
inline bool same_pose(const glm::vec4* a, const glm::vec4* b) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(a[r][c] - b[r][c]) > 1e-6f * (1.0f + std::abs(a[r][c]))) return false;
    if (std::abs(a[r][3] - b[r][3]) > 1e-5f * (1.0f + std::abs(a[r][3]) * 0.01f)) return false;
  }
  return true;
}

inline Planes frustum_planes(const glm::mat4& m) {
  Planes p;
  const glm::mat4 t = glm::transpose(m);
  p[0] = t[3] + t[0];
  p[1] = t[3] - t[0];
  p[2] = t[3] + t[1];
  p[3] = t[3] - t[1];
  p[4] = t[3] + t[2];
  p[5] = t[3] - t[2];
  for (auto& pl : p) pl /= glm::length(glm::vec3(pl));
  return p;
}

inline bool sphere_visible(const Planes& planes, glm::vec3 c, float r) {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

struct View {
  glm::mat4 view;
  glm::mat4 proj;
  glm::mat4 view_proj;
  glm::vec3 position;
  glm::vec3 forward;
  glm::vec3 right;
  glm::vec3 up;
  float far_clip;
  bool orthographic;
  float fov = 1.0f;        // radians, vertical
  float ortho_size = 1.0f;  // half height
};

View make_view(const CameraItem& c, float aspect, float draw_distance);

struct SceneRenderer::Impl {
  gl::Program depth_prog, sky_prog, particle_prog;
  gl::Texture textures;
  gl::Buffer instance_vbo;
  std::size_t instance_capacity = 0;
  gl::VertexArray sky_vao;
  gl::VertexArray particle_vao;
  gl::Buffer particle_quad, particle_vbo;
  std::size_t particle_capacity = 0;
  gl::Framebuffer shadow_fbo;
  gl::Texture shadow_tex;
  int shadow_size = 0;
  glm::mat4 shadow_matrix{1.0f};
  float shadow_texel = 0.0f;
  float shadow_normal_bias = 0.0f;
  bool shadow_valid = false;
  std::uint64_t shadow_frame = 0;
  glm::vec3 shadow_focus{0.0f};
  // What the map as it is was drawn from.
  struct ShadowCaster {
    const MeshRenderer* renderer;
    int mesh;
    glm::vec4 rows[3];
  };
  glm::mat4 shadow_light_vp{0.0f};
  std::vector<ShadowCaster> shadow_casters;

  // The world drawn off screen, smaller and scaled up at Low; kept for a still view.
  gl::Framebuffer world_fbo;
  gl::Texture world_color;
  gl::Renderbuffer world_depth;
  int world_w = 0, world_h = 0;
  // The smoothed world of a still view, kept so that only what changed is smoothed again.
  gl::Framebuffer smooth_fbo;
  gl::Texture smooth_color;
  ScreenPass copy_pass, block_pass, edge_pass;
  gl::Buffer copy_vbo;
  gl::VertexArray copy_vao;
  gl::Sampler nearest;
  // Which 4x4 blocks of the world an outline crosses, read back so that the smoothing is drawn
  // over runs of those blocks only.
  gl::Framebuffer block_fbo;
  gl::Texture block_tex;
  int block_w = 0, block_h = 0;
  std::vector<std::uint8_t> block_marks;
  std::vector<glm::vec2> edge_vertices;
  gl::Buffer edge_vbo;
  gl::VertexArray edge_vao;
  gl::VertexArray pass_vao;
  int texture_filter = -1;

  std::vector<GpuMesh> meshes;
  std::unordered_map<MeshKey, int, MeshKeyHash> mesh_index;
  std::unordered_map<std::string, RenderTarget> targets;
  std::uint64_t target_frame = 0;

  std::vector<Prepared> prepared;
  double own_ms = 0.0;
  long long triangles = 0;
  std::vector<DrawRef> refs, run;
  std::vector<DrawKey> keys;
  DrawPlan plan;
  std::vector<InstanceData> stream;
  std::vector<DrawRef> transparent;
  std::vector<Billboard> additive, blended;

  Environment env;
  QualityProfile quality;
  float seconds = 0.0f;
  ParticleWorld particles;
  std::vector<ParticleWorld::Live> live_particles;

  // The screen's world is drawn for the edge pass: opaque pixels carry their distance in alpha.
  bool code_distance = false;
  KeptWorld kept;
  std::vector<glm::ivec4> redraw_rects;
  std::vector<glm::ivec4> smooth_areas;
  bool have_main = false;
  View main{};
  int main_viewport_h = 720;

  // uniform locations
  // The mesh program in each shadow form: none, one tap, four taps.
  struct MeshProgram {
    gl::Program prog;
    int taps = 0;
    GLint view_proj = -1, shadow_matrix = -1, shadow_texel = -1, shadow_bias = -1, sun_dir = -1, sun_color = -1, ambient = -1,
          camera_pos = -1, fog_color = -1, fog = -1;
    // Below four taps the light is per vertex and the ground takes a level bias per draw
    // instead of the shader's own choice of level.
    bool lit_per_vertex() const { return taps < 4; }
  };
  MeshProgram mesh_progs[2][3];  // without and with the distance in alpha
  // The one-tap form split by facing: the sun's side with the lookup, the other side without.
  MeshProgram mesh_split[2][2];
  // While a camera draws in the one-tap form: lit side, other side, the whole form.
  std::array<const MeshProgram*, 3> split_progs{};
  bool split_faces = false;
  std::vector<DrawRef> off_map;
  bool sharper_ground = false;    // of the program bound for colour
  GLint d_view_proj;
  GLint s_inv_view_proj, s_top, s_horizon, s_fog_color, s_sun_dir, s_sun_color, s_time, s_clouds;
  GLint p_view_proj, p_right, p_up;

  glm::vec3 sun_dir{0.3f, -0.8f, 0.5f};
  glm::vec3 sun_color{1.0f};

  bool init_meshes(std::string& error);
  bool init_shadows(std::string& error);
  bool init_sky(std::string& error);
  bool init_particles(std::string& error);

  int mesh_for(const MeshDesc& d, int detail);
  void prepare(const SceneSnapshot& snap);
  static float pixel_scale(const View& v, int viewport_h);
  int pick_mesh(const Prepared& p, float depth, float px_per_m, bool orthographic) const;
  int draw_refs(std::vector<DrawRef>& list, bool depth_only, bool sort);
  // Binds the mesh program of this camera's shadow form with its uniforms set, and those of
  // the forms draw_opaque switches to.
  const MeshProgram& use_mesh_programs(const View& v, int taps);
  int draw_opaque(std::vector<DrawRef>& list);
  void upload_instances();
  void draw_mesh(std::size_t m, int first, int count, bool depth_only);

  void ensure_shadow_map(int size);
  void render_shadows(const View& view, RenderStats& stats);
  void draw_sky(const View& v, RenderStats& stats);
  // `cull`, when given, is a narrower frustum (of a rectangle of the view) to cull by.
  void draw_camera(const View& v, int viewport_h, bool with_sky, glm::vec4 clear_color, RenderStats& stats, bool shadows,
                   const glm::mat4* cull = nullptr);

  void step_particles(const SceneSnapshot& snap, float scaled_dt);
  void upload_billboards(const std::vector<Billboard>& list);
  void draw_particles(const View& v, RenderStats& stats);

  RenderTarget& target(const std::string& name, int size);
  void ensure_world_target(int w, int h);
  bool init_smoothing(std::string& error);
  void ensure_smooth_target();
  void ensure_block_target();
  // The outlines' blocks inside the areas as triangles in edge_vbo; returns how many vertices.
  int mark_blocks(const std::vector<glm::ivec4>& areas);
  void run_pass(const ScreenPass& pass, GLuint source, glm::vec2 size, float z);
  // `source`, spanning the destination's `size`, copied over the rectangle (x0, y0, x1, y1) of
  // pixels; `filtered` reads it linear, for a source smaller than the destination (Low).
  void copy_rect(GLuint source, glm::ivec4 rect, glm::vec2 size, bool filtered = false);
  // The world target onto the screen, scaled to it.
  void present_world(int width, int height);
  // The world target smoothed onto the screen; a still view (keep) smooths into its kept
  // target, only inside `changed` when the target already holds the rest.
  void smooth_edges(RenderStats& stats, int width, int height, bool keep, const std::vector<glm::ivec4>* changed);
  void set_texture_filter(bool trilinear);
  bool same_view_as_kept(const View& v, glm::ivec4 viewport, glm::vec4 clear_color) const;
  // What changed on screen since the kept image, or false when the view must be drawn whole:
  // a few rectangles (x0, y0, x1, y1), none when nothing did, each drawn again by a camera pass
  // of its own.
  bool moved_rects(const View& v, glm::ivec4 viewport, bool shadows, std::vector<glm::ivec4>& rects) const;
  // `full`: the view was drawn whole; `sky`: its whole sky was.
  void keep_world(const View& v, glm::ivec4 viewport, glm::vec4 clear_color, bool full, bool sky);
};

}  // namespace rc
