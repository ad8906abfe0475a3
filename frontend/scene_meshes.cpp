// The mesh cache and instancing: every MeshDesc built once into GPU buffers, the frame's items
// prepared with their instance data, and draw lists grouped into one instanced call per mesh.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/draw_order.hpp"
#include "frontend/scene_impl.hpp"
#include "frontend/textures.hpp"

namespace rc {

namespace {

// Compiled once per shadow form (SHADOW_TAPS 0, 1 or 4), with and without the distance code
// the edge pass reads: a software rasterizer runs every branch of a shader, so a level without
// shadows must not carry their code. Below the 4-tap form the light is taken per vertex and
// the sun's highlight goes: pixels are what a software rasterizer pays for.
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
uniform vec3 u_camera_pos;
#if VERTEX_LIGHT
// Lit per vertex: the city's faces are flat, so over a face that is what each pixel would get.
uniform vec3 u_sun_dir;
uniform vec2 u_fog;
out vec3 v_light;  // hemisphere, sun, fog
#else
out vec3 v_normal;
#endif
#if !VERTEX_LIGHT || CODE_DISTANCE
out vec3 v_to_camera;
#endif
out vec2 v_uv;
#if SHADOW_TAPS > 0
uniform mat4 u_shadow_matrix;
uniform float u_shadow_normal_bias;
// The light's projection is orthographic, so the map position is affine in the world position
// and interpolates exactly.
out vec3 v_shadow;
#endif
// Few outputs on purpose: a software rasterizer sets up every one of them per triangle.
flat out vec4 v_tint;   // rgb: the part's colour (material for painted parts), a: 1 painted
flat out vec3 v_extra;  // texture layer, glow (per vertex lit: its light), alpha
void main() {
  vec4 p = vec4(a_pos, 1.0);
  vec3 w = vec3(dot(i_m0, p), dot(i_m1, p), dot(i_m2, p));
  vec3 c0 = vec3(i_m0.x, i_m1.x, i_m2.x);
  vec3 c1 = vec3(i_m0.y, i_m1.y, i_m2.y);
  vec3 c2 = vec3(i_m0.z, i_m1.z, i_m2.z);
  // Cofactor matrix: right normals under any scale, without an inverse per vertex.
  vec3 n = a_normal.x * cross(c1, c2) + a_normal.y * cross(c2, c0) + a_normal.z * cross(c0, c1);
  n = normalize(n * sign(dot(c0, cross(c1, c2))));
  vec3 to_camera = u_camera_pos - w;
  v_uv = a_uv * i_params.xy;
#if SHADOW_TAPS > 0
  v_shadow = (u_shadow_matrix * vec4(w + n * u_shadow_normal_bias, 1.0)).xyz;
#endif
  v_tint = vec4(a_color.a > 0.5 ? i_color.rgb * a_color.rgb : a_color.rgb, a_color.a);
  v_extra = vec3(i_params.w, clamp(i_params.z + a_glow, 0.0, 1.0), i_color.a);
  gl_Position = u_view_proj * vec4(w, 1.0);
#if VERTEX_LIGHT
  // Haze by depth, not distance: depth is affine over a face, so a big one (the ground under
  // the camera) gets it right between far corners.
  // A glowing part's own light is folded in here, so a pixel adds it instead of mixing it.
  float lit = 1.0 - v_extra.y;
  v_light = vec3((0.95 + 0.23 * n.y) * lit, max(dot(n, u_sun_dir), 0.0) * lit, gl_Position.w * u_fog.x + u_fog.y);
  v_extra.y *= 1.2;
#else
  v_normal = n;
#endif
#if !VERTEX_LIGHT || CODE_DISTANCE
  v_to_camera = to_camera;
#endif
#if FACING != 0
  // One of two passes over a mesh of flat faces: this one keeps the faces on its side of the
  // sun (all three corners agree, so a triangle goes whole). Those in the narrow band between
  // are drawn by both, the same either way, as the sun barely touches them.
  if (float(FACING) * dot(n, u_sun_dir) < -1e-4) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
#endif
}
)";

// Inputs are declared under the same conditions as the outputs of mesh_vs, so a change to one must
// be made in the other or the stages no longer link. Alpha has two uses: below 0.999 it is the
// item's own opacity, the same limit prepare uses for transparent, and above it the coded
// distance. With dd the squared distance, 0.25 m gives -4/24 + 1/6 = 0, 1 m gives 1/6 and 1024 m
// gives 20/24 + 1/6 = 1.
const char* mesh_fs = R"(
#if VERTEX_LIGHT
in vec3 v_light;
#else
in vec3 v_normal;
#endif
#if !VERTEX_LIGHT || CODE_DISTANCE
in vec3 v_to_camera;
#endif
in vec2 v_uv;
#if SHADOW_TAPS > 0
in vec3 v_shadow;
uniform sampler2DShadow u_shadow;
uniform float u_shadow_texel;
#endif
flat in vec4 v_tint;
flat in vec3 v_extra;
uniform sampler2DArray u_textures;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog;  // scale and offset: distance to fog amount
out vec4 frag;

float shadow_at() {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  // Off the map sideways the fade below gives 1 whatever the clamped lookup says.
  vec3 s = v_shadow;
#if !VERTEX_LIGHT
  if (s.z >= 1.0) return 1.0;
#endif
#if SHADOW_TAPS == 1
  float r = textureLod(u_shadow, s, 0.0);
#else
  float t = u_shadow_texel;
  float r = 0.25 * (textureLod(u_shadow, s + vec3(-t, -t, 0.0), 0.0) + textureLod(u_shadow, s + vec3(t, -t, 0.0), 0.0) +
                    textureLod(u_shadow, s + vec3(-t, t, 0.0), 0.0) + textureLod(u_shadow, s + vec3(t, t, 0.0), 0.0));
#endif
  vec2 e = abs(s.xy - 0.5) * 2.0;
#if VERTEX_LIGHT
  // Nothing above ground lies beyond the map's far side; a linear fade is as good here.
  return mix(r, 1.0, clamp(max(e.x, e.y) * 4.0 - 3.0, 0.0, 1.0));
#else
  return mix(r, 1.0, smoothstep(0.75, 1.0, max(e.x, e.y)));
#endif
#endif
}

// The surface texture with the mip level taken once per 2x2 block of pixels (a software
// rasterizer's fast path; a level per pixel costs it several times more), from derivatives kept
// finite and in range, since those of faces seen edge-on send its sampler astray. At grazing
// angles the blurrier axis may lead by 1.5 levels at most: roads keep their markings (as
// anisotropic filtering would) without its extra samples.
vec4 surface(vec2 uv, float layer) {
  vec2 dx = dFdx(uv), dy = dFdy(uv);
  float a = dot(dx, dx) * 65536.0, b = dot(dy, dy) * 65536.0;
  if (!(a < 1e10)) { a = 1e10; dx = vec2(1e5 / 256.0, 0.0); }
  if (!(b < 1e10)) { b = 1e10; dy = vec2(0.0, 1e5 / 256.0); }
  float longest = sqrt(max(a, b)), shortest = sqrt(min(a, b));
  float want = clamp(max(longest * 0.35355, shortest), 1e-4, 256.0);
  float k = want / max(longest, 1e-8);
  return textureGrad(u_textures, vec3(uv, layer), dx * k, dy * k);
}

void main() {
  // Painted parts take the material's colour and texture; texture alpha 0 marks paint that
  // keeps its own colour (road lines, mortar, window glass). Fixed parts keep theirs.
#if VERTEX_LIGHT
  vec4 tex = texture(u_textures, vec3(v_uv, v_extra.x));
#else
  vec4 tex = surface(v_uv, v_extra.x);
#endif
  vec3 albedo = v_tint.a > 0.5 ? mix(tex.rgb, tex.rgb * v_tint.rgb, tex.a) : v_tint.rgb;
#if VERTEX_LIGHT
  // The sun's factor is 0 facing away, so the shadow needs no test of its own.
  vec3 color = albedo * (u_ambient * v_light.x + u_sun_color * (v_light.y * shadow_at()) + v_extra.y);
  float f = clamp(v_light.z, 0.0, 1.0);
#if CODE_DISTANCE
  float dd = max(dot(v_to_camera, v_to_camera), 1e-8);
#endif
#else
  vec3 n = normalize(v_normal);
  float ndl = dot(n, u_sun_dir);
  float sh = ndl > 0.0 ? shadow_at() : 0.0;
  float dd = max(dot(v_to_camera, v_to_camera), 1e-8);
  float inv_d = inversesqrt(dd);
  float d = dd * inv_d;
#if SHADOW_TAPS > 0
  vec3 h = normalize(v_to_camera * inv_d + u_sun_dir);
  // The 40th power by squaring: pow is a logarithm and an exponential per pixel here.
  float c = max(dot(n, h), 0.0);
  float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c32 = (c8 * c8) * (c8 * c8);
  float spec = c32 * c8 * 0.2 * sh;
#else
  // Without shadows (Low, overhead maps) the highlight goes too: it is a fifth of the cost.
  float spec = 0.0;
#endif
  vec3 hemi = u_ambient * (0.95 + 0.23 * n.y);  // 0.72 facing down to 1.18 facing up
  vec3 color = albedo * (hemi + u_sun_color * max(ndl, 0.0) * sh) + u_sun_color * spec;
  color = mix(color, albedo * 1.2, v_extra.y);
  float f = clamp(d * u_fog.x + u_fog.y, 0.0, 1.0);
#endif
  // Opaque pixels of the screen's world carry their distance in alpha (logarithmic, 0.25 m to
  // 1 km, clamped by the target) for the edge pass; see scene_smoothing.cpp. A float's bits read
  // as an integer are its logarithm, piecewise linear: a log2 per pixel cost a fifth of a frame.
#if CODE_DISTANCE
  float coded = float(floatBitsToInt(dd)) * (1.0 / (24.0 * 8388608.0)) + (1.0 / 6.0 - 127.0 / 24.0);
  frag = vec4(mix(color, u_fog_color, f), v_extra.z < 0.999 ? v_extra.z : coded);
#else
  frag = vec4(mix(color, u_fog_color, f), v_extra.z);
#endif
}
)";

}  // namespace

// Needs a current GL context and must succeed before a mesh is drawn. The first program that fails
// ends it with false, before the texture array and the instance buffer exist.
bool SceneRenderer::Impl::init_meshes(std::string& error) {
  const int taps[3] = {0, 1, 4};
  // Every form in every shadow form; the one-tap form also split by facing: lit faces with the
  // shadow lookup, the others without.
  for (int i = 0; i < 10; ++i) {
    // Programs 0 to 5 are the whole-mesh forms: i = 4 gives distance 1 and one tap. Programs 6 to
    // 9 are the split forms: i = 7 gives distance 0 and facing -1, stored in mesh_split[0][1].
    const int distance = i < 6 ? i / 3 : (i - 6) / 2;
    const int facing = i < 6 ? 0 : (i % 2 == 0 ? 1 : -1);
    MeshProgram& m = i < 6 ? mesh_progs[distance][i % 3] : mesh_split[distance][i % 2];
    // The half facing the sun does the one-tap lookup. The half facing away gets no sunlight, so
    // it is compiled with 0 taps.
    m.taps = i < 6 ? taps[i % 3] : (facing > 0 ? 1 : 0);
    // Map targets are shown with their alpha: only the screen's world carries the code.
    std::string define = "#define SHADOW_TAPS ";
    define += std::to_string(m.taps);
    define += distance == 0 ? "\n#define CODE_DISTANCE 0\n" : "\n#define CODE_DISTANCE 1\n";
    define += facing == 0 ? "#define FACING 0\n" : facing > 0 ? "#define FACING 1\n" : "#define FACING -1\n";
    // High keeps its light per pixel, the highlight included.
    define += m.lit_per_vertex() ? "#define VERTEX_LIGHT 1\n" : "#define VERTEX_LIGHT 0\n";
    // The same defines go before both stages, which keeps the conditional outputs and inputs in
    // step.
    m.prog = gl::make_program((define + mesh_vs).c_str(), (define + mesh_fs).c_str(), error);
    if (!m.prog) return false;
    auto u = [&](const char* n) { return gl::uniform(m.prog, n); };
    // Some forms lack some of these uniforms: with 0 taps there is no u_shadow_matrix. GL ignores
    // writes to location -1, so use_mesh_programs can run one list of settings over all forms.
    m.view_proj = u("u_view_proj");
    m.shadow_matrix = u("u_shadow_matrix");
    m.shadow_texel = u("u_shadow_texel");
    m.shadow_bias = u("u_shadow_normal_bias");
    m.sun_dir = u("u_sun_dir");
    m.sun_color = u("u_sun_color");
    m.ambient = u("u_ambient");
    m.camera_pos = u("u_camera_pos");
    m.fog_color = u("u_fog_color");
    m.fog = u("u_fog");
    // glUniform1i writes to the program in use, so this comes first. The units are part of the
    // program's state and need setting only once: surface textures on 0, shadow map on 1. Left on
    // the same unit, two samplers of different types would make draws fail.
    glUseProgram(m.prog.id());
    glUniform1i(u("u_textures"), 0);
    glUniform1i(u("u_shadow"), 1);
  }

  // Every surface texture is one layer of an array, so texture changes never split a draw.
  const int size = 256;
  textures = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D_ARRAY, textures.id());
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, texture_kind_count, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The layer number is the TextureKind value itself. prepare sends that same number in params.w,
  // so the two must keep agreeing.
  for (int k = 0; k < texture_kind_count; ++k) {
    const auto pixels = generate_texture(static_cast<TextureKind>(k), size);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  // Has to follow the upload of all layers, as it builds the smaller levels from level 0. The
  // mipmapped filter below needs the full chain, here 256 down to 1.
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Texture coordinates are multiplied by the material's tiling in the vertex shader and so run
  // past 1; repeating makes the pattern tile.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);


  // Only the buffer's name is made here; upload_instances gives it storage.
  instance_vbo = gl::make_buffer();
  return true;
}

// Returns the mesh's place in meshes, building it on the first request. Entries are only appended
// here, so an id stays good, but a reference into meshes may not survive the next call, since the
// vector can move.
int SceneRenderer::Impl::mesh_for(const MeshDesc& d, int detail) {
  const bool scales = mesh_scales_with_size(d.kind);
  // Kinds that scale share one mesh for all sizes: the key drops the size and prepare puts it into
  // the model matrix. For the others the size is part of the shape, so each different size gets a
  // mesh of its own.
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
  // Flat means that the three corners of each triangle have exactly equal normals; one triangle
  // that differs settles it and ends the loop. The split passes depend on this: they throw corners
  // away one by one by normal, and a triangle whose corners disagreed would be torn out of shape.
  m.flat = true;
  for (std::size_t i = 0; m.flat && i + 2 < data.indices.size(); i += 3) {
    const glm::vec3 n = data.vertices[data.indices[i]].normal;
    m.flat = n == data.vertices[data.indices[i + 1]].normal && n == data.vertices[data.indices[i + 2]].normal;
  }
  // The vertex array must be bound first, because it records the index buffer binding and the
  // attribute layout that follow.
  glBindVertexArray(m.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo.id());
  // Indices are 4 bytes each, matching GL_UNSIGNED_INT in draw_mesh.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 4), data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // Normalized bytes: 255 arrives in the shader as 1.0, which is what its test of a_color.a
  // against 0.5 expects.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, glow)));
  // Attributes 5 to 9 advance once per instance, not per vertex. Their pointers are left to
  // draw_mesh, since they depend on where a batch begins in the instance buffer.
  for (GLuint a = 5; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that a later index buffer binding cannot replace the one recorded in this vertex
  // array.
  glBindVertexArray(0);
  meshes.push_back(std::move(m));
  const int id = static_cast<int>(meshes.size() - 1);
  mesh_index.emplace(key, id);
  return id;
}

// Makes one Prepared per snapshot item, in the same order, and the item number in a DrawRef is an
// index into this list. It has to run before the frame's lists are drawn, and with a GL context,
// since mesh_for may build meshes.
void SceneRenderer::Impl::prepare(const SceneSnapshot& snap) {
  prepared.clear();
  prepared.reserve(snap.meshes.size());
  for (const MeshItem& item : snap.meshes) {
    const MeshRenderer& r = *item.renderer;
    const int id = mesh_for(r.mesh, 0);
    const int low = mesh_has_low_detail(r.mesh.kind) ? mesh_for(r.mesh, 1) : -1;
    // Taken only after both mesh_for calls: either may append to meshes and move its storage,
    // leaving an earlier reference dangling.
    const GpuMesh& gm = meshes[static_cast<std::size_t>(id)];
    glm::mat4 model = item.world;
    if (mesh_scales_with_size(r.mesh.kind)) {
      // Negative sizes count by their magnitude and zero becomes a millimetre, so (2, 0, -3)
      // scales by (2, 0.001, 3). A zero would flatten the matrix and leave the shader normals of
      // length zero to normalize.
      const glm::vec3 s = glm::max(glm::abs(r.mesh.size), glm::vec3(1e-3f));
      model[0] *= s.x;
      model[1] *= s.y;
      model[2] *= s.z;
    }
    const Material& mat = r.current_material();
    Prepared p;
    p.mesh = id;
    p.mesh_low = low;
    // glm stores columns, so model[3][0] is the x translation. Three rows are enough for the
    // shader's dot products; the fourth is (0, 0, 0, 1) for an affine matrix and is not sent.
    p.data.rows[0] = glm::vec4(model[0][0], model[1][0], model[2][0], model[3][0]);
    p.data.rows[1] = glm::vec4(model[0][1], model[1][1], model[2][1], model[3][1]);
    p.data.rows[2] = glm::vec4(model[0][2], model[1][2], model[2][2], model[3][2]);
    p.data.color = mat.color;
    p.data.params = glm::vec4(mat.tiling, std::clamp(mat.emission, 0.0f, 1.0f), static_cast<float>(static_cast<int>(mat.texture)));
    const glm::vec3 lc = (gm.bounds_min + gm.bounds_max) * 0.5f;
    const glm::vec3 half = (gm.bounds_max - gm.bounds_min) * 0.5f;
    p.centre = glm::vec3(model * glm::vec4(lc, 1.0f));
    const float sx = glm::length(glm::vec3(model[0])), sy = glm::length(glm::vec3(model[1])), sz = glm::length(glm::vec3(model[2]));
    // A sphere around the scaled bounds. The column lengths are the scales along the mesh's axes,
    // those of item.world included. A unit cube scaled by (2, 4, 4) has half extents (1, 2, 2) and
    // so radius 3.
    p.radius = glm::length(half * glm::vec3(sx, sy, sz));
    const GroundPlace place = ground_place(r.mesh.kind, model, gm.bounds_min, gm.bounds_max);
    p.ground = place.ground;
    p.top = place.top;
    // What lies on the ground only shadows itself as a caster, while filling the map: a road, the
    // ground slab, a pavement (its kerb casts its edge). Awnings and roofs are slabs that cast.
    p.casts = r.cast_shadows && p.ground != Ground::laid && !(p.ground == Ground::slab && p.top <= ground_slab_top);
    p.transparent = mat.color.a < 0.999f;
    // Borrowed pointer: the renderer must outlive this frame's prepared list.
    p.renderer = &r;
    p.model = model;
    prepared.push_back(p);
  }
}

// How big things look in this view: pixels of radius per metre at distance 1.
float SceneRenderer::Impl::pixel_scale(const View& v, int viewport_h) {
  // With 1080 lines and a 90 degree field of view this is 540 / tan(45°) = 540. In an orthographic
  // view ortho_size is half the visible height, so 50 m gives 10.8 pixels per metre at any
  // distance.
  return static_cast<float>(viewport_h) * 0.5f / (v.orthographic ? std::max(v.ortho_size, 0.01f) : std::tan(v.fov * 0.5f));
}

// The mesh an item uses in a view whose scale is px_per_m, or -1 when it is too small to see.
int SceneRenderer::Impl::pick_mesh(const Prepared& p, float depth, float px_per_m, bool orthographic) const {
  // At 540 pixels per metre, a radius of 0.5 m is 27 pixels at 10 m (full mesh), 13.5 at 20 m (low
  // detail if the kind has it) and 0.9 at 300 m (skipped). The floor on depth covers centres at or
  // behind the camera.
  const float px = orthographic ? p.radius * px_per_m : p.radius * px_per_m / std::max(depth, 0.1f);
  if (px < 1.0f) return -1;
  return px < 24.0f && p.mesh_low >= 0 ? p.mesh_low : p.mesh;
}

// Draws the list as plan_draws groups it: with sort, nearest first, so the depth test throws
// hidden pixels away early.
int SceneRenderer::Impl::draw_refs(std::vector<DrawRef>& list, bool depth_only, bool sort) {
  // Draws with whatever program the caller has in use, and expects the depth test at GL_LEQUAL. An
  // empty list leaves before any GL state or the plan is touched.
  if (list.empty()) return 0;
  {
    // The braces end the timer's life before the upload, so it spans sorting and grouping but no
    // GL calls.
    ScopeTimer timer(own_ms);
    if (sort) std::sort(list.begin(), list.end(), [](const DrawRef& a, const DrawRef& b) { return a.depth < b.depth; });
    // A blended run is drawn back to front as given, ground or not.
    const bool in_order = !sort && !depth_only;
    keys.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Prepared& p = prepared[static_cast<std::size_t>(list[i].item)];
      // keys[i] describes list[i], and the plan refers back to list by that position, so the sort
      // has to come before this loop.
      keys[i] = {.mesh = list[i].mesh, .depth = list[i].depth, .ground = in_order ? Ground::none : p.ground, .top = p.top};
    }
    plan_draws(keys, static_cast<int>(meshes.size()), plan);
    stream.resize(plan.stream.size());
    // The plan's stream holds positions in list, not item numbers. If list names items 7, 3, 9 and
    // the plan says 0, 2, 1, the instance data goes out as 7, 9, 3. A batch's first and count then
    // select a run of this order.
    for (std::size_t i = 0; i < plan.stream.size(); ++i)
      stream[i] = prepared[static_cast<std::size_t>(list[static_cast<std::size_t>(plan.stream[i])].item)].data;
    // A mesh of 36 indices drawn 50 times adds 12 * 50 = 600.
    for (const DrawBatch& b : plan.batches)
      triangles += static_cast<long long>(meshes[static_cast<std::size_t>(b.mesh)].index_count / 3) * b.count;
  }
  upload_instances();
  // Ground layers too close for the depth buffer far away: the one drawn first keeps the pixel.
  bool strict = false;
  // Ground is seen slanted: textures 1.5 levels sharper keep road markings as anisotropic
  // filtering would, where the shader has no finer choice of its own. Set per draw: a level
  // bias per pixel costs a software sampler dearly.
  const bool bias = !depth_only && sharper_ground;
  for (const DrawBatch& b : plan.batches) {
    // State changes only where the list passes between ground and other batches. The level bias
    // goes to the array texture bound on the active unit, which therefore has to be the surface
    // textures.
    if ((b.ground != Ground::none) != strict) {
      strict = !strict;
      glDepthFunc(strict ? GL_LESS : GL_LEQUAL);
      if (bias) glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_LOD_BIAS, strict ? -1.5f : 0.0f);
    }
    // Both passes draw the same instances: the first keeps faces towards the sun, with the shadow
    // lookup, the second the rest without it. GL_LEQUAL lets the narrow band that both draw pass
    // twice. The whole-mesh program is put back for the batches after it.
    if (split_faces && b.ground == Ground::none && meshes[static_cast<std::size_t>(b.mesh)].flat) {
      glUseProgram(split_progs[0]->prog.id());
      draw_mesh(static_cast<std::size_t>(b.mesh), b.first, b.count, depth_only);
      glUseProgram(split_progs[1]->prog.id());
      draw_mesh(static_cast<std::size_t>(b.mesh), b.first, b.count, depth_only);
      glUseProgram(split_progs[2]->prog.id());
      continue;
    }
    draw_mesh(static_cast<std::size_t>(b.mesh), b.first, b.count, depth_only);
  }
  // A list that ends on ground leaves the strict test on; later draws count on GL_LEQUAL and no
  // bias.
  if (strict) {
    glDepthFunc(GL_LEQUAL);
    if (bias) glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_LOD_BIAS, 0.0f);
  }
  return static_cast<int>(plan.batches.size());
}

// Sets up the programs for one view and leaves the returned one in use. Call it after the sun,
// shadow and environment values are final, because the uniforms are copied here.
const SceneRenderer::Impl::MeshProgram& SceneRenderer::Impl::use_mesh_programs(const View& v, int taps) {
  const int distance = code_distance ? 1 : 0;
  const MeshProgram& mp = mesh_progs[distance][taps <= 0 ? 0 : taps == 1 ? 1 : 2];
  // Cleared first, so a view with another tap count does not inherit the split from the view
  // before it; draw_opaque takes a null first entry as no split. The order is facing the sun,
  // facing away, whole mesh.
  split_progs = {nullptr, nullptr, nullptr};
  if (taps == 1) split_progs = {&mesh_split[distance][0], &mesh_split[distance][1], &mp};
  // An overhead map has no haze.
  const glm::vec2 fog = v.orthographic ? glm::vec2(1e6f, 2e6f) : glm::vec2(env.fog_start, env.fog_end);
  // The shader computes distance * scale + offset. Fog from 100 to 300 m gives 0.005 and -0.5, so
  // 200 m is half fogged. The floor avoids dividing by zero when start and end meet.
  const float fog_scale = 1.0f / std::max(fog.y - fog.x, 0.001f);
  auto set = [&](const MeshProgram& m) {
    glUseProgram(m.prog.id());
    glUniformMatrix4fv(m.view_proj, 1, GL_FALSE, glm::value_ptr(v.view_proj));
    glUniform3fv(m.camera_pos, 1, glm::value_ptr(v.position));
    // Negated because the shader wants the direction towards the sun: a positive dot product with
    // the normal means lit.
    glUniform3fv(m.sun_dir, 1, glm::value_ptr(-sun_dir));
    glUniform3fv(m.sun_color, 1, glm::value_ptr(sun_color));
    glUniform3fv(m.ambient, 1, glm::value_ptr(env.ambient));
    glUniform3fv(m.fog_color, 1, glm::value_ptr(env.fog_color));
    glUniform2f(m.fog, fog_scale, -fog.x * fog_scale);
    glUniformMatrix4fv(m.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix));
    glUniform1f(m.shadow_texel, shadow_texel);
    glUniform1f(m.shadow_bias, shadow_normal_bias);
  };
  // The form without shadows is set too, as draw_opaque uses it for what lies off the map. set
  // leaves its program in use, so the one to return must come last.
  if (split_progs[0]) {
    set(*split_progs[0]);
    set(*split_progs[1]);
    set(mesh_progs[distance][0]);
  }
  set(mp);
  // Per-vertex forms sample with plain texture(), which heeds the bias draw_refs sets. The
  // per-pixel form already picks a sharper level in surface().
  sharper_ground = mp.lit_per_vertex();
  return mp;
}

// Off the shadow map every lookup gives full light: what lies wholly off it takes the form
// without the lookup. Faces turned from the sun need none either.
int SceneRenderer::Impl::draw_opaque(std::vector<DrawRef>& list) {
  // Without the one-tap form there is nothing to split, and the whole list goes out with the
  // program in use.
  if (!split_progs[0]) return draw_refs(list, false, true);
  off_map.clear();
  std::size_t kept_refs = 0;
  // The length of a row is the most a map coordinate can change per metre in the world, which
  // turns a radius in metres into map units. A map 200 m wide has 0.005.
  const glm::vec3 row_x(shadow_matrix[0][0], shadow_matrix[1][0], shadow_matrix[2][0]);
  const glm::vec3 row_y(shadow_matrix[0][1], shadow_matrix[1][1], shadow_matrix[2][1]);
  for (const DrawRef& r : list) {
    const Prepared& p = prepared[static_cast<std::size_t>(r.item)];
    const glm::vec4 s = shadow_matrix * glm::vec4(p.centre, 1.0f);
    // Lookups are offset along the normal: the sphere grows by that much.
    const float reach = p.radius + shadow_normal_bias * 2.0f;
    // The map spans 0 to 1, so its centre is 0.5. With a reach of 10 m and a row length of 0.005,
    // s.x = 1.06 leaves 0.56 - 0.05 = 0.51 and is off; 1.04 leaves 0.49 and stays. One axis wholly
    // outside is enough.
    const bool off = std::abs(s.x - 0.5f) - reach * glm::length(row_x) >= 0.5f || std::abs(s.y - 0.5f) - reach * glm::length(row_y) >= 0.5f;
    if (off) off_map.push_back(r);
    else list[kept_refs++] = r;
  }
  // The kept items were moved forward in place, never past the one being read. The caller's list
  // comes back shorter, without the items off the map.
  list.resize(kept_refs);
  // On for this one call only: other lists, blended ones included, must be drawn in a single pass.
  split_faces = true;
  int calls = draw_refs(list, false, true);
  split_faces = false;
  if (!off_map.empty()) {
    // Its uniforms were set by use_mesh_programs for this view. Afterwards the whole-mesh program
    // returns, so the caller finds the same one in use as before.
    glUseProgram(mesh_progs[code_distance ? 1 : 0][0].prog.id());
    calls += draw_refs(off_map, false, true);
    glUseProgram(split_progs[2]->prog.id());
  }
  return calls;
}

// Replaces the whole content of the instance buffer, so the offsets of an earlier plan are void
// after it. Each list must be uploaded and drawn before the next one is uploaded.
void SceneRenderer::Impl::upload_instances() {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo.id());
  const std::size_t bytes = stream.size() * sizeof(InstanceData);
  if (bytes > instance_capacity) {
    // Growth at least doubles, so a slowly rising count does not enlarge the buffer each frame:
    // from 1000 bytes, a need of 1200 gives 2000 and a need of 3000 gives 3000. It never shrinks.
    instance_capacity = std::max(bytes, instance_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.data());
}

// Draws count instances beginning at first. The start is chosen by moving the attribute pointers,
// so they are set again for each batch.
void SceneRenderer::Impl::draw_mesh(std::size_t m, int first, int count, bool depth_only) {
  const GpuMesh& gm = meshes[m];
  glBindVertexArray(gm.vao.id());
  // glVertexAttribPointer takes the buffer bound at that moment, so this has to come before the
  // pointers. The three matrix rows are read from offset 0, so they must stay at the front of
  // InstanceData.
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo.id());
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
  for (GLuint a = 0; a < 3; ++a)
    glVertexAttribPointer(5 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
  if (!depth_only) {
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
  } else {
    // Attributes 8 and 9 stay enabled from mesh_for and still need a valid source. They read the
    // first matrix row here, so a program used for depth alone must not rely on colour or params.
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
  }
  // The null pointer is offset 0 in the index buffer that the vertex array remembers.
  glDrawElementsInstanced(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace rc
