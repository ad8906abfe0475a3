// What closes the city: a concrete wall on the west, north and east with green hills beyond,
// and the harbour's water along the south quay.
#include <string>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"

namespace rc::city {

void build_edges(CityBuilder& b) {
  GameObject& edges = b.group("Edges");
  const float wall = 300.0f, h = 3.0f, t = 1.0f;
  const auto concrete = b.tint(b.palette().concrete, {0.78f, 0.77f, 0.74f, 1.0f}, {60.0f, 1.0f});
  b.box(edges, "WallNorth", {0, h * 0.5f, wall}, {2.0f * wall + t, h, t}, concrete);
  b.box(edges, "WallWest", {-wall, h * 0.5f, (wall + quay_z) * 0.5f}, {t, h, wall - quay_z}, concrete);
  b.box(edges, "WallEast", {wall, h * 0.5f, (wall + quay_z) * 0.5f}, {t, h, wall - quay_z}, concrete);

  // Concrete barriers along the ring road's outer kerb, where it runs by the walls.
  const float rail = line_at(grid_lines - 1) + ring_width * 0.5f + 1.2f;
  const auto barrier = b.tint(b.palette().concrete, {0.85f, 0.84f, 0.80f, 1.0f}, {80.0f, 1.0f});
  b.box(edges, "BarrierNorth", {0, 0.45f, rail}, {2.0f * rail, 0.9f, 0.6f}, barrier);
  b.box(edges, "BarrierWest", {-rail, 0.45f, 0.0f}, {0.6f, 0.9f, 2.0f * rail}, barrier);
  b.box(edges, "BarrierEast", {rail, 0.45f, 0.0f}, {0.6f, 0.9f, 2.0f * rail}, barrier);

  // Hills: big flattened domes past the walls, in two rows so the skyline is uneven.
  int n = 0;
  for (int side = 0; side < 3; ++side)
    for (int i = 0; i < 9; ++i) {
      const float along = -300.0f + 75.0f * static_cast<float>(i);
      const float far = 360.0f + 30.0f * static_cast<float>(i % 2);
      const float height = 40.0f + 25.0f * static_cast<float>((i * 7 + side * 3) % 4);
      glm::vec3 at = side == 0 ? glm::vec3(along, 0, far) : glm::vec3(side == 1 ? -far : far, 0, along);
      b.mesh(edges, "Hill" + std::to_string(n++), MeshDesc{MeshKind::sphere, glm::vec3(1.0f)}, at, {150.0f, height * 2.0f, 150.0f},
             b.palette().hill);
    }

  // The harbour: water to the south, a floor under it, a pier and a breakwater.
  GameObject& harbour = b.group("Harbour");
  const glm::vec3 water = city_water().centre, water_size = city_water().size;
  b.mesh(harbour, "Water", MeshDesc{MeshKind::plane, glm::vec3(1.0f)}, {water.x, water_level, water.z},
         {water_size.x, 1.0f, water_size.z}, b.palette().water);
  b.box(harbour, "Floor", {water.x, -6.5f, water.z}, {water_size.x, 1.0f, water_size.z}, b.palette().sand);
  // The quay: a paved strip from the ring road's kerb to the water's edge.
  const float quay_north = line_at(0) - ring_width * 0.5f;
  b.box(harbour, "Quay", {0.0f, pavement_height * 0.5f, (quay_north + quay_z) * 0.5f}, {2.0f * ground_half, pavement_height, quay_north - quay_z},
        b.tint(b.palette().pavement, {0.70f, 0.69f, 0.66f, 1.0f}, {160.0f, 2.0f}));
  b.box(harbour, "QuayWall", {0.0f, -3.0f, quay_z - 0.1f}, {2.0f * ground_half, 6.3f, 0.2f},
        b.tint(b.palette().concrete, {0.62f, 0.61f, 0.58f, 1.0f}, {120.0f, 2.0f}), false);
  b.mesh(harbour, "QuayKerb", MeshDesc{MeshKind::kerb, {2.0f * ground_half, pavement_height + 0.04f, 0.3f}},
         {0.0f, (pavement_height + 0.04f) * 0.5f, quay_north - 0.15f}, glm::vec3(1.0f), b.palette().kerb);
  b.box(harbour, "Pier", {-45.0f, -0.4f + pavement_height * 0.5f, quay_z - 40.0f}, {26.0f, 0.8f + pavement_height, 80.0f}, b.palette().wood);
  b.box(harbour, "Breakwater", {60.0f, 0.5f, quay_z - 130.0f}, {300.0f, 4.0f, 8.0f}, concrete);
  for (int i = 0; i < 12; ++i)
    b.mesh(harbour, "Bollard" + std::to_string(i), MeshDesc{MeshKind::cylinder, glm::vec3(1.0f)},
           {-300.0f + 50.0f * static_cast<float>(i) + 10.0f, pavement_height + 0.3f, quay_z + 0.6f}, {0.45f, 0.6f, 0.45f}, b.palette().metal);
}

}  // namespace rc::city
