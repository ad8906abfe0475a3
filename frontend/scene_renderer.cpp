#include "frontend/scene_renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/textures.hpp"

namespace rc {

QualityProfile quality_profile(int level) {
  switch (level) {
    case 0: return {0.7f, 0, 0, 0.0f, 0.6f};
    case 1: return {1.0f, 1024, 1, 60.0f, 0.8f};
    default: return {1.0f, 2048, 4, 90.0f, 1.0f};
  }
}

namespace {

const char* mesh_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in float a_glow;
layout(location = 5) in vec4 i_m0;
layout(location = 6) in vec4 i_m1;
layout(location = 7) in vec4 i_m2;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_params;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
// Few outputs on purpose: a software rasterizer sets up every one of them per triangle.
flat out vec4 v_tint;   // rgb: the part's colour (material for painted parts), a: 1 painted
flat out vec3 v_extra;  // texture layer, glow, alpha
void main() {
  vec4 p = vec4(a_pos, 1.0);
  vec3 w = vec3(dot(i_m0, p), dot(i_m1, p), dot(i_m2, p));
  vec3 c0 = vec3(i_m0.x, i_m1.x, i_m2.x);
  vec3 c1 = vec3(i_m0.y, i_m1.y, i_m2.y);
  vec3 c2 = vec3(i_m0.z, i_m1.z, i_m2.z);
  // Cofactor matrix: right normals under any scale, without an inverse per vertex.
  vec3 n = a_normal.x * cross(c1, c2) + a_normal.y * cross(c2, c0) + a_normal.z * cross(c0, c1);
  v_normal = n * sign(dot(c0, cross(c1, c2)));
  v_world = w;
  v_uv = a_uv * i_params.xy;
  v_tint = vec4(a_color.a > 0.5 ? i_color.rgb * a_color.rgb : a_color.rgb, a_color.a);
  v_extra = vec3(i_params.w, clamp(i_params.z + a_glow, 0.0, 1.0), i_color.a);
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

const char* mesh_fs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
flat in vec4 v_tint;
flat in vec3 v_extra;
uniform sampler2DArray u_textures;
uniform sampler2DShadow u_shadow;
uniform mat4 u_shadow_matrix;
uniform int u_shadow_taps;
uniform float u_shadow_texel;
uniform float u_shadow_normal_bias;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 frag;

float shadow_at(vec3 world, vec3 n) {
  if (u_shadow_taps == 0) return 1.0;
  vec4 sp = u_shadow_matrix * vec4(world + n * u_shadow_normal_bias, 1.0);
  vec3 s = sp.xyz;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float r;
  if (u_shadow_taps == 1) {
    r = textureLod(u_shadow, s, 0.0);
  } else {
    float t = u_shadow_texel;
    r = 0.25 * (textureLod(u_shadow, s + vec3(-t, -t, 0.0), 0.0) + textureLod(u_shadow, s + vec3(t, -t, 0.0), 0.0) +
                textureLod(u_shadow, s + vec3(-t, t, 0.0), 0.0) + textureLod(u_shadow, s + vec3(t, t, 0.0), 0.0));
  }
  vec2 e = abs(s.xy - 0.5) * 2.0;
  return mix(r, 1.0, smoothstep(0.75, 1.0, max(e.x, e.y)));
}

// The mip level from the uv footprint, clamped and safe from the huge (or not finite)
// derivatives of faces seen edge-on, which send a software rasterizer's sampler astray. At
// grazing angles the blurrier axis may lead by 1.5 levels at most: roads keep their markings
// (as anisotropic filtering would) without its extra samples.
float mip_level(vec2 uv) {
  vec2 dx = dFdx(uv) * 256.0;
  vec2 dy = dFdy(uv) * 256.0;
  float a = dot(dx, dx);
  float b = dot(dy, dy);
  if (!(a < 1e12)) a = 1e12;
  if (!(b < 1e12)) b = 1e12;
  float sharp = 0.5 * log2(max(min(a, b), 1e-8));
  float blur = 0.5 * log2(max(max(a, b), 1e-8));
  return clamp(max(blur - 1.5, sharp), 0.0, 8.0);
}

void main() {
  // Painted parts take the material's colour and texture; texture alpha 0 marks paint that
  // keeps its own colour (road lines, mortar, window glass). Fixed parts keep theirs.
  vec4 tex = textureLod(u_textures, vec3(v_uv, v_extra.x), mip_level(v_uv));
  vec3 albedo = v_tint.a > 0.5 ? mix(tex.rgb, tex.rgb * v_tint.rgb, tex.a) : v_tint.rgb;
  vec3 n = normalize(v_normal);
  float ndl = dot(n, u_sun_dir);
  float sh = ndl > 0.0 ? shadow_at(v_world, n) : 0.0;
  vec3 v = normalize(u_camera_pos - v_world);
  vec3 h = normalize(v + u_sun_dir);
  float spec = pow(max(dot(n, h), 0.0), 40.0) * 0.2 * sh;
  vec3 hemi = mix(u_ambient * 0.72, u_ambient * 1.18, n.y * 0.5 + 0.5);
  vec3 color = albedo * (hemi + u_sun_color * max(ndl, 0.0) * sh) + u_sun_color * spec;
  color = mix(color, albedo * 1.2, v_extra.y);
  float d = length(v_world - u_camera_pos);
  float f = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
  frag = vec4(mix(color, u_fog_color, f), v_extra.z);
}
)";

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

const char* sky_vs = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* sky_fs = R"(
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_fog_color;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_time;
uniform int u_clouds;
out vec4 frag;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
  vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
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
  col += u_sun_color * (pow(sd, 1200.0) * 1.6 + pow(sd, 10.0) * 0.14);
  frag = vec4(col, 1.0);
}
)";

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
  bool flat = false;  // a ground piece (plane, road)
};

struct Prepared {
  int mesh;
  int mesh_low;  // the simpler form, or -1
  InstanceData data;
  glm::vec3 centre;
  float radius;
  bool casts;
  bool transparent;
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

// Adds the wall time of a scope to a counter (our own CPU work between GL calls).
struct ScopeTimer {
  double& into;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  explicit ScopeTimer(double& target) : into(target) {}
  ~ScopeTimer() { into += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); }
};

Planes frustum_planes(const glm::mat4& m) {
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

bool sphere_visible(const Planes& planes, glm::vec3 c, float r) {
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
  v.far_clip = std::max(near_clip + 1.0f, cam.far_clip * draw_distance);
  v.orthographic = cam.orthographic;
  if (cam.orthographic) {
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

}  // namespace

struct SceneRenderer::Impl {
  gl::Program mesh_prog, depth_prog, sky_prog, particle_prog;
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

  // Low quality draws the world into this smaller target and scales it up.
  gl::Framebuffer scaled_fbo;
  gl::Texture scaled_color;
  gl::Renderbuffer scaled_depth;
  int scaled_w = 0, scaled_h = 0;

  std::vector<GpuMesh> meshes;
  std::unordered_map<MeshKey, int, MeshKeyHash> mesh_index;
  std::unordered_map<std::string, RenderTarget> targets;
  std::uint64_t target_frame = 0;

  std::vector<Prepared> prepared;
  double own_ms = 0.0;
  long long triangles = 0;
  std::vector<DrawRef> refs, run;
  std::vector<int> order, flat_order, counts, offsets, cursor;
  std::vector<InstanceData> stream;
  std::vector<DrawRef> transparent;
  std::vector<Billboard> additive, blended;

  Environment env;
  QualityProfile quality;
  float seconds = 0.0f;
  ParticleWorld particles;
  std::vector<ParticleWorld::Live> live_particles;

  bool have_main = false;
  View main{};
  int main_viewport_h = 720;

  // uniform locations
  GLint m_view_proj, m_shadow_matrix, m_shadow_taps, m_shadow_texel, m_shadow_bias, m_sun_dir, m_sun_color, m_ambient,
      m_camera_pos, m_fog_color, m_fog;
  GLint d_view_proj;
  GLint s_inv_view_proj, s_top, s_horizon, s_fog_color, s_sun_dir, s_sun_color, s_time, s_clouds;
  GLint p_view_proj, p_right, p_up;

  glm::vec3 sun_dir{0.3f, -0.8f, 0.5f};
  glm::vec3 sun_color{1.0f};

  int mesh_for(const MeshDesc& d, int detail) {
    const bool scales = mesh_scales_with_size(d.kind);
    const MeshKey key{static_cast<int>(d.kind), d.variant, scales ? glm::vec3(0.0f) : d.size, detail};
    auto it = mesh_index.find(key);
    if (it != mesh_index.end()) return it->second;
    const MeshData data = build_mesh(d, detail);
    GpuMesh m;
    m.vao = gl::make_vertex_array();
    m.vbo = gl::make_buffer();
    m.ibo = gl::make_buffer();
    m.index_count = static_cast<GLsizei>(data.indices.size());
    m.bounds_min = data.bounds_min;
    m.bounds_max = data.bounds_max;
    m.flat = d.kind == MeshKind::plane || d.kind == MeshKind::road;
    glBindVertexArray(m.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 4), data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, glow)));
    for (GLuint a = 5; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    meshes.push_back(std::move(m));
    const int id = static_cast<int>(meshes.size() - 1);
    mesh_index.emplace(key, id);
    return id;
  }

  void prepare(const SceneSnapshot& snap) {
    prepared.clear();
    prepared.reserve(snap.meshes.size());
    for (const MeshItem& item : snap.meshes) {
      const MeshRenderer& r = *item.renderer;
      const int id = mesh_for(r.mesh, 0);
      const int low = mesh_has_low_detail(r.mesh.kind) ? mesh_for(r.mesh, 1) : -1;
      const GpuMesh& gm = meshes[static_cast<std::size_t>(id)];
      glm::mat4 model = item.world;
      if (mesh_scales_with_size(r.mesh.kind)) {
        const glm::vec3 s = glm::max(glm::abs(r.mesh.size), glm::vec3(1e-3f));
        model[0] *= s.x;
        model[1] *= s.y;
        model[2] *= s.z;
      }
      const Material& mat = r.current_material();
      Prepared p;
      p.mesh = id;
      p.mesh_low = low;
      p.data.rows[0] = glm::vec4(model[0][0], model[1][0], model[2][0], model[3][0]);
      p.data.rows[1] = glm::vec4(model[0][1], model[1][1], model[2][1], model[3][1]);
      p.data.rows[2] = glm::vec4(model[0][2], model[1][2], model[2][2], model[3][2]);
      p.data.color = mat.color;
      p.data.params = glm::vec4(mat.tiling, std::clamp(mat.emission, 0.0f, 1.0f), static_cast<float>(static_cast<int>(mat.texture)));
      const glm::vec3 lc = (gm.bounds_min + gm.bounds_max) * 0.5f;
      const glm::vec3 half = (gm.bounds_max - gm.bounds_min) * 0.5f;
      p.centre = glm::vec3(model * glm::vec4(lc, 1.0f));
      const float sx = glm::length(glm::vec3(model[0])), sy = glm::length(glm::vec3(model[1])), sz = glm::length(glm::vec3(model[2]));
      p.radius = glm::length(half * glm::vec3(sx, sy, sz));
      // Ground pieces lie flat: as casters they only shadow themselves (and fill the map).
      p.casts = r.cast_shadows && r.mesh.kind != MeshKind::plane && r.mesh.kind != MeshKind::road;
      p.transparent = mat.color.a < 0.999f;
      p.renderer = &r;
      p.model = model;
      prepared.push_back(p);
    }
  }

  // How big things look in this view: pixels of radius per metre at distance 1.
  static float pixel_scale(const View& v, int viewport_h) {
    return static_cast<float>(viewport_h) * 0.5f / (v.orthographic ? std::max(v.ortho_size, 0.01f) : std::tan(v.fov * 0.5f));
  }

  // The mesh an item uses in a view whose scale is px_per_m, or -1 when it is too small to see.
  int pick_mesh(const Prepared& p, float depth, float px_per_m, bool orthographic) const {
    const float px = orthographic ? p.radius * px_per_m : p.radius * px_per_m / std::max(depth, 0.1f);
    if (px < 1.0f) return -1;
    return px < 24.0f && p.mesh_low >= 0 ? p.mesh_low : p.mesh;
  }

  // Draws the list grouped by mesh, one instanced call per mesh. With sort, nearest first
  // (within each mesh and across meshes), so the depth test throws hidden pixels away early;
  // ground pieces go last for the same reason.
  int draw_refs(std::vector<DrawRef>& refs, bool depth_only, bool sort) {
    if (refs.empty()) return 0;
    {
    ScopeTimer timer(own_ms);
    if (sort) std::sort(refs.begin(), refs.end(), [](const DrawRef& a, const DrawRef& b) { return a.depth < b.depth; });
    counts.assign(meshes.size(), 0);
    order.clear();
    flat_order.clear();
    for (const DrawRef& r : refs) {
      if (counts[static_cast<std::size_t>(r.mesh)]++ == 0) (meshes[static_cast<std::size_t>(r.mesh)].flat ? flat_order : order).push_back(r.mesh);
    }
    order.insert(order.end(), flat_order.begin(), flat_order.end());
    offsets.assign(meshes.size(), 0);
    int at = 0;
    for (int m : order) {
      offsets[static_cast<std::size_t>(m)] = at;
      at += counts[static_cast<std::size_t>(m)];
    }
    stream.resize(refs.size());
    cursor = offsets;
    for (const DrawRef& r : refs) stream[static_cast<std::size_t>(cursor[static_cast<std::size_t>(r.mesh)]++)] = prepared[static_cast<std::size_t>(r.item)].data;
    for (int m : order)
      triangles += static_cast<long long>(meshes[static_cast<std::size_t>(m)].index_count / 3) * counts[static_cast<std::size_t>(m)];
    }
    upload_instances();
    for (int m : order) draw_mesh(static_cast<std::size_t>(m), offsets[static_cast<std::size_t>(m)], counts[static_cast<std::size_t>(m)], depth_only);
    return static_cast<int>(order.size());
  }

  void upload_instances() {
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo.id());
    const std::size_t bytes = stream.size() * sizeof(InstanceData);
    if (bytes > instance_capacity) {
      instance_capacity = std::max(bytes, instance_capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr, GL_STREAM_DRAW);
    } else {
      // Orphan the old storage so the driver need not wait for draws still reading it.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.data());
  }

  void draw_mesh(std::size_t m, int first, int count, bool depth_only) {
    const GpuMesh& gm = meshes[m];
    glBindVertexArray(gm.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo.id());
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    for (GLuint a = 0; a < 3; ++a)
      glVertexAttribPointer(5 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
    if (!depth_only) {
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
      glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
    } else {
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
      glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
    }
    glDrawElementsInstanced(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_INT, nullptr, count);
  }

  void ensure_shadow_map(int size) {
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
  // the view has moved away from the area it covers.
  void render_shadows(const View& view, RenderStats& stats) {
    if (quality.shadow_size <= 0 || view.orthographic) {
      shadow_valid = false;
      return;
    }
    const bool resized = shadow_size != quality.shadow_size;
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
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo.id());
    glViewport(0, 0, shadow_size, shadow_size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin planes and open shapes must still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_prog.id());
    glUniformMatrix4fv(d_view_proj, 1, GL_FALSE, glm::value_ptr(light_vp));
    stats.draw_calls += draw_refs(refs, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f);
    shadow_matrix = bias * light_vp;
    shadow_texel = 0.75f / static_cast<float>(shadow_size);
    shadow_normal_bias = texel_world * 1.5f;
    shadow_valid = true;
  }

  void draw_sky(const View& v, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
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
    glUniform3fv(s_sun_dir, 1, glm::value_ptr(-sun_dir));
    glUniform3fv(s_sun_color, 1, glm::value_ptr(sun_color));
    glUniform1f(s_time, seconds);
    glUniform1i(s_clouds, 1);
    glBindVertexArray(sky_vao.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  }

  void draw_camera(const View& v, int viewport_h, bool with_sky, glm::vec4 clear_color, RenderStats& stats, bool shadows) {
    glDepthMask(GL_TRUE);
    if (with_sky) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      glClearColor(clear_color.r, clear_color.g, clear_color.b, clear_color.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const Planes planes = frustum_planes(v.view_proj);
    const float px_per_m = pixel_scale(v, viewport_h);
    refs.clear();
    transparent.clear();
    const auto cull_start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      const Prepared& p = prepared[i];
      if (!sphere_visible(planes, p.centre, p.radius)) continue;
      const float depth = glm::dot(p.centre - v.position, v.forward);
      const int mesh = pick_mesh(p, depth, px_per_m, v.orthographic);
      if (mesh < 0) continue;
      (p.transparent ? transparent : refs).push_back({static_cast<int>(i), mesh, depth});
    }
    own_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cull_start).count();
    stats.instances += static_cast<int>(refs.size() + transparent.size());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(mesh_prog.id());
    glUniformMatrix4fv(m_view_proj, 1, GL_FALSE, glm::value_ptr(v.view_proj));
    glUniform3fv(m_camera_pos, 1, glm::value_ptr(v.position));
    glUniform3fv(m_sun_dir, 1, glm::value_ptr(-sun_dir));
    glUniform3fv(m_sun_color, 1, glm::value_ptr(sun_color));
    glUniform3fv(m_ambient, 1, glm::value_ptr(env.ambient));
    glUniform3fv(m_fog_color, 1, glm::value_ptr(env.fog_color));
    // An overhead map has no haze.
    const glm::vec2 fog = v.orthographic ? glm::vec2(1e6f, 2e6f) : glm::vec2(env.fog_start, env.fog_end);
    glUniform2fv(m_fog, 1, glm::value_ptr(fog));
    const bool use_shadows = shadows && shadow_valid;
    glUniform1i(m_shadow_taps, use_shadows ? quality.shadow_taps : 0);
    glUniformMatrix4fv(m_shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix));
    glUniform1f(m_shadow_texel, shadow_texel);
    glUniform1f(m_shadow_bias, shadow_normal_bias);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, use_shadows ? shadow_tex.id() : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures.id());
    stats.draw_calls += draw_refs(refs, false, true);
    // The sky last among the opaque things, on the far plane: it shades only what nothing covers.
    if (with_sky) draw_sky(v, stats);

    if (!transparent.empty()) {
      std::sort(transparent.begin(), transparent.end(), [](const DrawRef& a, const DrawRef& b) { return a.depth > b.depth; });
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      // Back to front; neighbours of one mesh still share a draw.
      std::size_t i = 0;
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

  void upload_billboards(const std::vector<Billboard>& list) {
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo.id());
    const std::size_t bytes = list.size() * sizeof(glm::vec4) * 2;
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

  void draw_particles(const View& v, RenderStats& stats) {
    if (additive.empty() && blended.empty()) return;
    glUseProgram(particle_prog.id());
    glUniformMatrix4fv(p_view_proj, 1, GL_FALSE, glm::value_ptr(v.view_proj));
    glUniform3fv(p_right, 1, glm::value_ptr(v.right));
    glUniform3fv(p_up, 1, glm::value_ptr(v.up));
    glBindVertexArray(particle_vao.id());
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<Billboard>& list = pass == 0 ? blended : additive;
      if (list.empty()) continue;
      upload_billboards(list);
      glBlendFunc(GL_ONE, pass == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
      ++stats.draw_calls;
      stats.particles += static_cast<int>(list.size());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
  }

  RenderTarget& target(const std::string& name) {
    RenderTarget& t = targets[name];
    if (t.size) return t;
    t.size = 512;
    t.color = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, t.color.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.size, t.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.depth = gl::make_renderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.size, t.size);
    t.fbo = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
  }

  void ensure_scaled(int w, int h) {
    if (w == scaled_w && h == scaled_h && scaled_fbo) return;
    scaled_w = w;
    scaled_h = h;
    scaled_color = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, scaled_color.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    scaled_depth = gl::make_renderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_depth.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    scaled_fbo = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled_color.id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_depth.id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

std::size_t SceneRenderer::cached_meshes() const { return impl_->meshes.size(); }

bool SceneRenderer::init(std::string& error) {
  Impl& I = *impl_;
  I.mesh_prog = gl::make_program(mesh_vs, mesh_fs, error);
  if (!I.mesh_prog) return false;
  I.depth_prog = gl::make_program(depth_vs, depth_fs, error);
  if (!I.depth_prog) return false;
  I.sky_prog = gl::make_program(sky_vs, sky_fs, error);
  if (!I.sky_prog) return false;
  I.particle_prog = gl::make_program(particle_vs, particle_fs, error);
  if (!I.particle_prog) return false;

  auto u = [](const gl::Program& p, const char* n) { return gl::uniform(p, n); };
  I.m_view_proj = u(I.mesh_prog, "u_view_proj");
  I.m_shadow_matrix = u(I.mesh_prog, "u_shadow_matrix");
  I.m_shadow_taps = u(I.mesh_prog, "u_shadow_taps");
  I.m_shadow_texel = u(I.mesh_prog, "u_shadow_texel");
  I.m_shadow_bias = u(I.mesh_prog, "u_shadow_normal_bias");
  I.m_sun_dir = u(I.mesh_prog, "u_sun_dir");
  I.m_sun_color = u(I.mesh_prog, "u_sun_color");
  I.m_ambient = u(I.mesh_prog, "u_ambient");
  I.m_camera_pos = u(I.mesh_prog, "u_camera_pos");
  I.m_fog_color = u(I.mesh_prog, "u_fog_color");
  I.m_fog = u(I.mesh_prog, "u_fog");
  glUseProgram(I.mesh_prog.id());
  glUniform1i(u(I.mesh_prog, "u_textures"), 0);
  glUniform1i(u(I.mesh_prog, "u_shadow"), 1);
  I.d_view_proj = u(I.depth_prog, "u_view_proj");
  I.s_inv_view_proj = u(I.sky_prog, "u_inv_view_proj");
  I.s_top = u(I.sky_prog, "u_top");
  I.s_horizon = u(I.sky_prog, "u_horizon");
  I.s_fog_color = u(I.sky_prog, "u_fog_color");
  I.s_sun_dir = u(I.sky_prog, "u_sun_dir");
  I.s_sun_color = u(I.sky_prog, "u_sun_color");
  I.s_time = u(I.sky_prog, "u_time");
  I.s_clouds = u(I.sky_prog, "u_clouds");
  I.p_view_proj = u(I.particle_prog, "u_view_proj");
  I.p_right = u(I.particle_prog, "u_right");
  I.p_up = u(I.particle_prog, "u_up");

  // Every surface texture is one layer of an array, so texture changes never split a draw.
  const int size = 256;
  I.textures = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D_ARRAY, I.textures.id());
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, texture_kind_count, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (int k = 0; k < texture_kind_count; ++k) {
    const auto pixels = generate_texture(static_cast<TextureKind>(k), size);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

  I.instance_vbo = gl::make_buffer();
  I.sky_vao = gl::make_vertex_array();

  I.particle_vao = gl::make_vertex_array();
  I.particle_quad = gl::make_buffer();
  I.particle_vbo = gl::make_buffer();
  glBindVertexArray(I.particle_vao.id());
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, I.particle_quad.id());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, I.particle_vbo.id());
  glBufferData(GL_ARRAY_BUFFER, 1024, nullptr, GL_STREAM_DRAW);
  I.particle_capacity = 1024;
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);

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
  I.sun_dir = snap.has_sun ? snap.sun_direction : glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
  I.sun_color = snap.has_sun ? snap.sun_color : glm::vec3(1.0f, 0.97f, 0.9f);
  I.prepare(snap);

  I.live_particles.clear();
  for (const ParticleItem& p : snap.particles) {
    const ParticleSystem& ps = *p.system;
    EmitterState s;
    s.effect = ps.effect;
    s.emitting = ps.emitting;
    s.rate = ps.rate;
    s.size = ps.size;
    s.speed = ps.speed;
    s.color = ps.color;
    s.position = p.position;
    s.forward = p.forward;
    I.live_particles.push_back({&ps, s});
  }
  I.particles.update(I.live_particles, scaled_dt);
  I.additive.clear();
  I.blended.clear();
  I.particles.collect(I.additive, I.blended);
}

void SceneRenderer::render_targets(const SceneSnapshot& snap) {
  Impl& I = *impl_;
  // Map views change slowly on screen: drawing them every other frame halves their cost.
  ++I.target_frame;
  for (const CameraItem& c : snap.cameras) {
    if (c.camera->target_texture.empty()) continue;
    const bool fresh = I.targets.find(c.camera->target_texture) == I.targets.end();
    if (!fresh && I.target_frame % 2 == 0) continue;
    RenderTarget& t = I.target(c.camera->target_texture);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
    glViewport(0, 0, t.size, t.size);
    glDisable(GL_SCISSOR_TEST);
    const View v = make_view(c, 1.0f, 1.0f);
    I.draw_camera(v, t.size, !c.camera->orthographic, c.camera->clear_color, stats_, false);
    ++stats_.cameras;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats_.own_ms = I.own_ms;
  stats_.triangles = I.triangles;
}

bool SceneRenderer::render_screen(const SceneSnapshot& snap, int width, int height) {
  Impl& I = *impl_;
  std::vector<const CameraItem*> cams;
  for (const CameraItem& c : snap.cameras)
    if (c.camera->target_texture.empty()) cams.push_back(&c);
  std::stable_sort(cams.begin(), cams.end(), [](const CameraItem* a, const CameraItem* b) { return a->camera->depth < b->camera->depth; });
  I.have_main = false;
  if (cams.empty() || width <= 0 || height <= 0) {
    stats_.own_ms = I.own_ms;
    return false;
  }

  const float scale = std::clamp(I.quality.resolution_scale, 0.25f, 1.0f);
  const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
  const bool scaled = w != width || h != height;

  // The main view: the topmost camera covering most of the screen; it gets the shadows.
  const CameraItem* main = cams.front();
  for (const CameraItem* c : cams) {
    const glm::vec4 vp = c->camera->viewport;
    if (vp.z * vp.w >= 0.5f) main = c;
  }
  {
    const glm::vec4 vp = main->camera->viewport;
    const float aspect = (vp.z * static_cast<float>(w)) / std::max(1.0f, vp.w * static_cast<float>(h));
    I.main = make_view(*main, aspect, I.quality.draw_distance);
    I.main_viewport_h = std::max(1, static_cast<int>(vp.w * static_cast<float>(h)));
    I.have_main = true;
    I.render_shadows(I.main, stats_);
  }

  if (scaled) {
    I.ensure_scaled(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, I.scaled_fbo.id());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glEnable(GL_SCISSOR_TEST);
  for (const CameraItem* c : cams) {
    const glm::vec4 vp = glm::clamp(c->camera->viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    const int px = static_cast<int>(vp.x * static_cast<float>(w)), py = static_cast<int>(vp.y * static_cast<float>(h));
    const int pw = std::max(1, static_cast<int>(vp.z * static_cast<float>(w)));
    const int ph = std::max(1, static_cast<int>(vp.w * static_cast<float>(h)));
    glViewport(px, py, pw, ph);
    glScissor(px, py, pw, ph);
    const View v = c == main ? I.main : make_view(*c, static_cast<float>(pw) / static_cast<float>(ph), I.quality.draw_distance);
    I.draw_camera(v, ph, !c->camera->orthographic, c->camera->clear_color, stats_, true);
    ++stats_.cameras;
  }
  glDisable(GL_SCISSOR_TEST);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.scaled_fbo.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  stats_.own_ms = I.own_ms;
  stats_.triangles = I.triangles;
  return true;
}

GLuint SceneRenderer::texture_for(const std::string& name) const {
  auto it = impl_->targets.find(name);
  return it == impl_->targets.end() ? 0 : it->second.color.id();
}

bool SceneRenderer::main_view(glm::mat4& view_proj, glm::vec3& position, glm::vec3& forward) const {
  if (!impl_->have_main) return false;
  view_proj = impl_->main.view_proj;
  position = impl_->main.position;
  forward = impl_->main.forward;
  return true;
}

const MeshRenderer* SceneRenderer::pick(glm::vec3 origin, glm::vec3 direction) const {
  const Impl& I = *impl_;
  const MeshRenderer* best = nullptr;
  float best_t = 1e30f;
  for (const Prepared& p : I.prepared) {
    // Cheap sphere reject, then the ray against the mesh's box in its own space.
    const glm::vec3 oc = p.centre - origin;
    const float tc = glm::dot(oc, direction);
    if (glm::dot(oc, oc) - tc * tc > p.radius * p.radius || tc + p.radius < 0.0f) continue;
    const glm::mat4 inv = glm::inverse(p.model);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(direction, 0.0f));
    const GpuMesh& gm = I.meshes[static_cast<std::size_t>(p.mesh)];
    float t0 = 0.0f, t1 = 1e30f;
    bool hit = true;
    for (int a = 0; a < 3 && hit; ++a) {
      const float lo = gm.bounds_min[a] - 1e-3f, hi = gm.bounds_max[a] + 1e-3f;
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
