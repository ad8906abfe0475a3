// The ground and the road surface: one grass slab under everything, a marked road piece for
// each road between its junction boxes, a plain square for each junction.
#include <cmath>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"

namespace rc::city {

void build_roads(CityBuilder& b) {
  Engine& engine = b.engine();
  GameObject& roads = b.group("Roads");

  // The ground: one box whose south face is the quay wall down to the harbour floor.
  const float depth = 6.0f;
  const glm::vec3 ground_size{2.0f * ground_half, depth, ground_half - quay_z};
  GameObject& ground = engine.create("Ground", &b.root());
  ground.tag = "Ground";
  ground.local_position = {0.0f, -depth * 0.5f, (ground_half + quay_z) * 0.5f};
  ground.local_scale = ground_size;
  ground.add<MeshRenderer>(MeshDesc{MeshKind::box, glm::vec3(1.0f)}).set_shared_material(b.palette().grass);
  ground.add<BoxCollider>(glm::vec3(1.0f));

  const RoadNetwork& net = city_roads();
  constexpr float lift = 0.02f;  // above the grass, below the pavements
  for (std::size_t r = 0; r < net.roads().size(); ++r) {
    const RoadDef& rd = net.roads()[r];
    const glm::vec3 a = net.nodes()[static_cast<std::size_t>(rd.from)].position;
    const glm::vec3 c = net.nodes()[static_cast<std::size_t>(rd.to)].position;
    const glm::vec3 d = glm::normalize(c - a);
    const float sa = net.setback(rd.from), sc = net.setback(rd.to);
    const float length = glm::length(c - a) - sa - sc;
    const glm::vec3 mid = a + d * (sa + (glm::length(c - a) - sa - sc) * 0.5f);
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    b.mesh(roads, "Road" + std::to_string(r), MeshDesc{MeshKind::road, {rd.width, 0.0f, length}}, mid + glm::vec3(0, lift, 0),
           glm::vec3(1.0f), b.palette().asphalt, yaw);
  }
  for (std::size_t n = 0; n < net.nodes().size(); ++n) {
    const float s = net.setback(static_cast<int>(n));
    if (s <= 0.0f) continue;
    b.mesh(roads, "Junction" + std::to_string(n), MeshDesc{.kind = MeshKind::road, .size = {2.0f * s, 0.0f, 2.0f * s}, .variant = 2},
           net.nodes()[n].position + glm::vec3(0, lift, 0), glm::vec3(1.0f), b.palette().asphalt);
  }

  // Zebra crossings across every mouth of the junctions inside the ring: one piece each, a
  // single row of the chequer texture (its dark squares close to the asphalt's grey).
  GameObject& crossings = b.group("Crossings");
  const auto zebra = std::make_shared<Material>(Material{.color = {0.95f, 0.95f, 0.93f, 1.0f}, .texture = TextureKind::checker, .tiling = {7.0f / 8.0f * 2.0f, 0.124f}});
  int n = 0;
  for (const CityPlace& c : city_crossings())
    b.mesh(crossings, "Crossing" + std::to_string(n++), MeshDesc{MeshKind::box, glm::vec3(1.0f)}, c.position + glm::vec3(0, lift + 0.005f, 0),
           {street_width - 1.6f, 0.01f, 2.8f}, zebra, c.yaw_degrees + 90.0f);
}

}  // namespace rc::city
