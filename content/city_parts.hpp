#pragma once
// The pieces the city's builder files share: the grid's measures and one helper that makes a
// static piece of scenery, drawn instanced and added to the city's single collision mesh.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render.hpp"
#include "packages/vehicle/camera_clearance.hpp"

namespace rc {

class Engine;

namespace city {

constexpr int grid_lines = 7;          // nodes per side; the outer square is the ring road
constexpr float grid_spacing = 90.0f;  // metres between road centre lines
constexpr float grid_first = -270.0f;  // first line's coordinate (x and z)
constexpr float street_width = 10.0f;
constexpr float street_lane = 2.5f;
constexpr float ring_width = 14.0f;
constexpr float ring_lane = 3.0f;
constexpr float pavement_width = 4.0f;
constexpr float pavement_height = 0.15f;
constexpr float hedge_height = 1.1f;      // round each park's lawn
constexpr float hedge_thickness = 0.8f;
constexpr float park_gate_width = 1.2f;   // the gap where a path meets the hedge: a walker's, not a car's
constexpr float ground_half = 330.0f;  // the ground runs to here on the walled sides
constexpr float quay_z = -285.0f;      // the south edge of the ground: beyond it, the harbour
constexpr float water_level = -1.2f;
// Static scenery sits on the layer traffic sensors skip; wheel rays still see it.
constexpr int scenery_layer = 2;

inline float line_at(int i) { return grid_first + grid_spacing * static_cast<float>(i); }
inline bool is_ring(int i) { return i == 0 || i == grid_lines - 1; }
inline int node_index(int gx, int gz) { return gx * grid_lines + gz; }

// A block between two grid lines each way, with its kerbs (where the pavement starts).
struct Block {
  int bx = 0, bz = 0;
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // the pavement's outer edge (kerb line)
  glm::vec3 centre() const { return {(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f}; }
};
Block block(int bx, int bz);

// Shared materials, one of each, so instances differ only in their colour and tiling.
struct Palette {
  std::shared_ptr<Material> asphalt, concrete, grass, pavement, kerb, brick, glass, roof, water, sand, metal, bark,
      leaves, lamp_glow, stripe, wood, hill;
};

// Collects the city's pieces: each solid one goes into one static triangle mesh (one collider,
// so the physics step pays nothing per piece), each visible one is a child of its group.
class CityBuilder {
 public:
  CityBuilder(Engine& engine, GameObject& root);

  Engine& engine() { return *engine_; }
  GameObject& root() { return *root_; }
  const Palette& palette() const { return palette_; }
  GameObject& group(const std::string& name);

  // A box mesh scaled to `size`, centred at `centre`, turned by `yaw` degrees about up; with
  // `solid` its box joins the collision mesh.
  GameObject& box(GameObject& parent, const std::string& name, glm::vec3 centre, glm::vec3 size,
                  const std::shared_ptr<Material>& mat, bool solid = true, float yaw = 0.0f);
  // Any mesh kind, drawn only (its size is its MeshDesc size for kinds built at size).
  GameObject& mesh(GameObject& parent, const std::string& name, MeshDesc desc, glm::vec3 at, glm::vec3 scale,
                   const std::shared_ptr<Material>& mat, float yaw = 0.0f);
  // A material of its own colour based on a shared one's look.
  std::shared_ptr<Material> tint(const std::shared_ptr<Material>& base, glm::vec4 color, glm::vec2 tiling = glm::vec2(1.0f));
  void solid_box(glm::vec3 centre, glm::vec3 size, float yaw = 0.0f);
  void solid_cylinder(glm::vec3 base, float radius, float height);
  // Hides the car from the camera but stops nothing: crowns, lamp heads, banners over the road.
  void view_block(glm::vec3 centre, glm::vec3 size, float yaw = 0.0f, bool round = false);
  const std::shared_ptr<std::vector<ViewBlock>>& view_blocks() const { return view_blocks_; }

  // Puts the collision mesh on the root; call once, last.
  void finish();

 private:
  Engine* engine_;
  GameObject* root_;
  Palette palette_;
  std::shared_ptr<TriangleMesh> collision_;
  std::shared_ptr<std::vector<ViewBlock>> view_blocks_ = std::make_shared<std::vector<ViewBlock>>();
};

void build_roads(CityBuilder& b);
void build_blocks(CityBuilder& b);
void build_landmarks(CityBuilder& b);
void build_edges(CityBuilder& b);
// Street furniture along one pavement edge: lamps and trees.
void build_street_furniture(CityBuilder& b);

}  // namespace city
}  // namespace rc
