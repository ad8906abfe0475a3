#pragma once
// Meshes built in code for every MeshKind. No GL here: the renderer uploads what this builds,
// and tests check the shapes directly.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/render.hpp"

namespace rc {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  // rgb, and in a: 255 where the material's colour and texture apply, 0 on fixed-colour parts
  // (windows, tyres, skin), so one mesh carries a painted body and its glass.
  glm::u8vec4 color{255, 255, 255, 255};
  std::uint8_t glow = 0;  // self-lit (lamps), 0..255
  std::uint8_t pad[3] = {0, 0, 0};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
  glm::vec3 bounds_min{0.0f};
  glm::vec3 bounds_max{0.0f};
};

// Kinds whose shape scales linearly: built once at unit size (extents 1) and scaled per
// instance, so boxes of a thousand sizes share one draw. The others are built at their size.
bool mesh_scales_with_size(MeshKind kind);

// Kinds with a simpler form for when they are only a few pixels on screen.
bool mesh_has_low_detail(MeshKind kind);

// The mesh for desc; for scaling kinds at unit size, whatever desc.size says. detail 1 is the
// simpler form (the same mesh for kinds without one).
MeshData build_mesh(const MeshDesc& desc, int detail = 0);

// How many body styles car_body has (variant is taken modulo this).
constexpr int car_body_styles = 6;

}  // namespace rc
