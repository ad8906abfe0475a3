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
  b.box(harbour, "Pier", {-45.0f, -0.4f, quay_z - 40.0f}, {12.0f, 0.8f, 80.0f}, b.palette().wood);
  b.box(harbour, "Breakwater", {60.0f, 0.5f, quay_z - 130.0f}, {300.0f, 4.0f, 8.0f}, concrete);
  for (int i = 0; i < 12; ++i)
    b.mesh(harbour, "Bollard" + std::to_string(i), MeshDesc{MeshKind::cylinder, glm::vec3(1.0f)},
           {-300.0f + 50.0f * static_cast<float>(i) + 10.0f, 0.45f, quay_z + 0.6f}, {0.45f, 0.6f, 0.45f}, b.palette().metal);
}

}  // namespace rc::city
