/*
 * Sorts drawable items into standing things and ground pieces and plans their instanced draws.
 * ground_place gives the class and top height that a DrawKey carries; plan_draws turns a list of
 * keys into batches, each a contiguous range of plan.stream, which holds indices into that list.
 * Standing keys go through a counting sort by mesh, ground keys through a comparison sort that is
 * then cut into runs. The plan's vectors are emptied and refilled on each call, so a plan can be
 * reused.
 */
#include "frontend/draw_order.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

GroundPlace ground_place(MeshKind kind, const glm::mat4& model, glm::vec3 bounds_min, glm::vec3 bounds_max) {
  // The world box around it.
  const glm::vec3 half = (bounds_max - bounds_min) * 0.5f;
  const glm::vec3 centre = glm::vec3(model * glm::vec4((bounds_min + bounds_max) * 0.5f, 1.0f));
  glm::vec3 extent(0.0f);
  // Summing the absolute axis columns, each times its half size, gives a world box that encloses
  // the rotated one. A unit cube turned 45 degrees about y gets a half extent of about 0.707 in x
  // and z.
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(glm::vec3(model[axis])) * half[axis];
  const float top = centre.y + extent.y;
  if (kind == MeshKind::plane || kind == MeshKind::road) return {Ground::laid, top};
  // Flat means at most a tenth as high as its shorter side: a box of 10 by 0.4 by 6 has half
  // extents 5, 0.2 and 3, and 0.2 is within 0.3.
  if (kind == MeshKind::box && extent.y <= 0.1f * std::min(extent.x, extent.z)) return {Ground::slab, top};
  return {Ground::none, top};
}

void plan_draws(const std::vector<DrawKey>& keys, int mesh_count, DrawPlan& plan) {
  plan.batches.clear();
  plan.stream.clear();
  plan.ground_keys.clear();
  const auto meshes = static_cast<std::size_t>(std::max(mesh_count, 0));
  // A standing key's mesh indexes this array unchecked, so it must lie in 0 to mesh_count - 1.
  plan.counts.assign(meshes, 0);
  plan.stream.reserve(keys.size());

  // Standing: meshes in the order of their first key, each mesh's keys in list order.
  std::vector<int>& order = plan.order;
  order.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].ground != Ground::none) {
      plan.ground_keys.push_back(static_cast<int>(i));
      continue;
    }
    // The count is still zero only at a mesh's first standing key, which fixes that mesh's place
    // in the order.
    if (plan.counts[static_cast<std::size_t>(keys[i].mesh)]++ == 0) order.push_back(keys[i].mesh);
  }
  int at = 0;
  for (int m : order) {
    plan.batches.push_back({.mesh = m, .first = at, .count = plan.counts[static_cast<std::size_t>(m)], .ground = Ground::none});
    at += plan.counts[static_cast<std::size_t>(m)];
  }
  plan.stream.resize(static_cast<std::size_t>(at));
  {
    // The counts are already copied into the batches, so the array now serves as each mesh's write
    // position. Keys with meshes 2, 0, 2 give batches starting at 0 and 2, and the stream 0, 2, 1.
    std::vector<int>& cursor = plan.counts;
    for (const DrawBatch& b : plan.batches) cursor[static_cast<std::size_t>(b.mesh)] = b.first;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i].ground == Ground::none) plan.stream[static_cast<std::size_t>(cursor[static_cast<std::size_t>(keys[i].mesh)]++)] = static_cast<int>(i);
  }

  // Ground: by layer from the top (to the centimetre, so one layer's pieces stay together),
  // laid before slabs, then by mesh and near to far.
  auto layer = [&](int k) { return std::lround(keys[static_cast<std::size_t>(k)].top * 100.0f); };
  // Comparing rounded layers keeps the order consistent, as the sort requires; a tolerance between
  // raw heights would not be transitive. Tops of 0.019 and 0.021 both fall in layer 2.
  std::stable_sort(plan.ground_keys.begin(), plan.ground_keys.end(), [&](int a, int b) {
    const DrawKey& ka = keys[static_cast<std::size_t>(a)];
    const DrawKey& kb = keys[static_cast<std::size_t>(b)];
    const long la = layer(a), lb = layer(b);
    if (la != lb) return la > lb;
    if (ka.ground != kb.ground) return ka.ground == Ground::laid;
    if (ka.mesh != kb.mesh) return ka.mesh < kb.mesh;
    return ka.depth < kb.depth;
  });
  for (int k : plan.ground_keys) {
    const DrawKey& key = keys[static_cast<std::size_t>(k)];
    // The first ground key opens a batch because standing batches carry Ground::none. Height is
    // not compared, so neighbouring layers of one mesh and class share a draw.
    if (plan.batches.empty() || plan.batches.back().ground != key.ground || plan.batches.back().mesh != key.mesh)
      plan.batches.push_back({.mesh = key.mesh, .first = static_cast<int>(plan.stream.size()), .count = 0, .ground = key.ground});
    ++plan.batches.back().count;
    plan.stream.push_back(k);
  }
}

}  // namespace rc
