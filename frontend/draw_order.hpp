#pragma once
// The order opaque things are drawn in. A software rasterizer shades a block of pixels only
// when some of it passes the depth test, so what covers goes first: things standing, nearest
// first and grouped by mesh, then the ground pieces they stand on, highest layer first (a road
// over the grass slab, the lot's asphalt over the grass around it). No GL here.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render.hpp"

namespace rc {

enum class Ground : std::uint8_t {
  none,  // stands: drawn first
  laid,  // a surface laid on the ground (plane, road)
  slab,  // a box lying flat: the ground itself, a pavement, a painted strip
};

// Slabs with their top at most this high lie on the ground (y = 0): the ground slab, pavements.
inline constexpr float ground_slab_top = 0.5f;

struct GroundPlace {
  Ground ground = Ground::none;
  float top = 0.0f;  // world height of its top
};

// What an item of this kind is, placed by model (scale included) with its mesh's local bounds.
GroundPlace ground_place(MeshKind kind, const glm::mat4& model, glm::vec3 bounds_min, glm::vec3 bounds_max);

struct DrawKey {
  int mesh = 0;
  float depth = 0.0f;  // along the view, for near-to-far
  Ground ground = Ground::none;
  float top = 0.0f;  // world height of the top, for ground pieces
};

struct DrawBatch {
  int mesh = 0;
  int first = 0;  // into the instance stream
  int count = 0;
  Ground ground = Ground::none;
};

struct DrawPlan {
  std::vector<DrawBatch> batches;
  std::vector<int> stream;  // key index of each instance, in stream order
  // scratch
  std::vector<int> counts, order, ground_keys;
};

// Plans, for keys in drawing order (nearest first where that matters), one instanced draw per
// mesh for the standing keys, meshes in the order of their first key, then the ground keys
// layer by layer from the top (at one height laid pieces first), one draw per run of a mesh.
// The renderer draws ground batches with a strict depth test: where two layers are too close for
// the depth buffer far away, the upper one, drawn first, keeps the pixel (a road lifted 2 cm over
// the ground slab), as it did when the ground slab went before everything laid on it.
void plan_draws(const std::vector<DrawKey>& keys, int mesh_count, DrawPlan& plan);

}  // namespace rc
