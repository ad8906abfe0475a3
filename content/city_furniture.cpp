// Street lamps round every block, their arms reaching over the road, and street trees along
// the house blocks.
#include <cmath>
#include <string>

#include "content/city_parts.hpp"
#include "engine/engine.hpp"

namespace rc::city {

namespace {

constexpr float lamp_spacing = 30.0f;
constexpr float lamp_height = 7.0f;

void lamp(CityBuilder& b, GameObject& parent, int n, glm::vec3 at, glm::vec3 out) {
  const std::string id = std::to_string(n);
  const float yaw = std::atan2(out.x, out.z) * 57.29578f;
  b.mesh(parent, "Pole" + id, MeshDesc{MeshKind::cylinder, glm::vec3(1.0f)}, at + glm::vec3(0, lamp_height * 0.5f, 0),
         {0.2f, lamp_height, 0.2f}, b.palette().metal);
  b.mesh(parent, "Arm" + id, MeshDesc{MeshKind::box, glm::vec3(1.0f)}, at + out * 0.9f + glm::vec3(0, lamp_height - 0.1f, 0),
         {0.12f, 0.12f, 1.9f}, b.palette().metal, yaw);
  b.mesh(parent, "Light" + id, MeshDesc{MeshKind::box, glm::vec3(1.0f)}, at + out * 1.8f + glm::vec3(0, lamp_height - 0.25f, 0),
         {0.45f, 0.18f, 0.8f}, b.palette().lamp_glow, yaw);
  b.view_block(at + out * 1.8f + glm::vec3(0, lamp_height - 0.25f, 0), {0.45f, 0.18f, 0.8f}, yaw);
  b.solid_cylinder(at, 0.12f, lamp_height);
}

}  // namespace

void build_street_furniture(CityBuilder& b) {
  GameObject& lamps = b.group("Lamps");
  int n = 0;
  for (int bz = 0; bz < 6; ++bz)
    for (int bx = 0; bx < 6; ++bx) {
      const Block k = block(bx, bz);
      const float in = 0.7f;  // from the kerb
      struct Edge {
        glm::vec3 a, c, out;
      };
      const Edge edges[] = {{{k.x0, 0, k.z1 - in}, {k.x1, 0, k.z1 - in}, {0, 0, 1}},
                            {{k.x0, 0, k.z0 + in}, {k.x1, 0, k.z0 + in}, {0, 0, -1}},
                            {{k.x1 - in, 0, k.z0}, {k.x1 - in, 0, k.z1}, {1, 0, 0}},
                            {{k.x0 + in, 0, k.z0}, {k.x0 + in, 0, k.z1}, {-1, 0, 0}}};
      for (const Edge& e : edges) {
        // The fire station's doors open onto its east kerb: a post there would stand in the
        // engines' way, and a car that mounts the kerb is caught between it and the hall.
        if (bx == 1 && bz == 3 && e.out.x > 0.5f) continue;
        const float len = glm::length(e.c - e.a);
        const int count = std::max(1, static_cast<int>(len / lamp_spacing));
        for (int i = 0; i < count; ++i) {
          // Lamps on facing kerbs are staggered so the street is lit evenly.
          const float t = (static_cast<float>(i) + (e.out.x + e.out.z > 0.0f ? 0.5f : 0.25f)) / static_cast<float>(count);
          lamp(b, lamps, n++, e.a + (e.c - e.a) * t + glm::vec3(0, pavement_height, 0), e.out);
        }
      }
    }
}

}  // namespace rc::city
