// The city's builder: the root, the shared materials, the collision mesh, and the order the
// pieces go in.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "packages/roads/road_map.hpp"

namespace rc {

namespace city {

namespace {

// Builds the city under one root object and gathers what its pieces share. build_city resets the
// environment, creates the root, the road map and the sun, then passes one CityBuilder through the
// build functions in turn. Those draw through mesh and box, while solid_box adds solid shapes to a
// single triangle mesh and view_block records volumes in a separate list. finish has to come after
// them, since it hangs the gathered mesh on one collider; the list is what build_city returns.
std::shared_ptr<Material> make(glm::vec4 color, TextureKind texture = TextureKind::none, glm::vec2 tiling = glm::vec2(1.0f),
                               float emission = 0.0f) {
  return std::make_shared<Material>(Material{.color = color, .texture = texture, .tiling = tiling, .emission = emission});
}

glm::quat yaw_rotation(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

}  // namespace

CityBuilder::CityBuilder(Engine& engine, GameObject& root)
    : engine_(&engine), root_(&root), collision_(std::make_shared<TriangleMesh>()) {
  palette_.asphalt = make({0.36f, 0.37f, 0.39f, 1.0f}, TextureKind::road_lines);
  palette_.concrete = make({0.72f, 0.72f, 0.70f, 1.0f}, TextureKind::concrete, {4.0f, 4.0f});
  palette_.grass = make({0.36f, 0.56f, 0.28f, 1.0f}, TextureKind::grass, {60.0f, 60.0f});
  palette_.pavement = make({0.74f, 0.72f, 0.68f, 1.0f}, TextureKind::concrete, {20.0f, 20.0f});
  palette_.kerb = make({0.82f, 0.82f, 0.80f, 1.0f});
  palette_.brick = make({0.70f, 0.42f, 0.34f, 1.0f}, TextureKind::brick, {6.0f, 4.0f});
  palette_.glass = make({0.78f, 0.80f, 0.84f, 1.0f}, TextureKind::windows);
  palette_.roof = make({0.42f, 0.42f, 0.44f, 1.0f}, TextureKind::concrete, {2.0f, 2.0f});
  palette_.water = make({0.18f, 0.36f, 0.52f, 1.0f}, TextureKind::water, {24.0f, 12.0f});
  palette_.sand = make({0.80f, 0.74f, 0.58f, 1.0f}, TextureKind::sand, {10.0f, 10.0f});
  palette_.metal = make({0.35f, 0.37f, 0.40f, 1.0f});
  palette_.bark = make({0.40f, 0.29f, 0.20f, 1.0f});
  palette_.leaves = make({0.25f, 0.50f, 0.22f, 1.0f}, TextureKind::grass, {2.0f, 2.0f});
  palette_.lamp_glow = make({1.0f, 0.93f, 0.72f, 1.0f}, TextureKind::none, glm::vec2(1.0f), 0.9f);
  palette_.stripe = make({0.92f, 0.92f, 0.90f, 1.0f});
  palette_.wood = make({0.55f, 0.40f, 0.25f, 1.0f});
  palette_.hill = make({0.33f, 0.50f, 0.27f, 1.0f}, TextureKind::grass, {8.0f, 8.0f});
}

// Looks only among the root's direct children, so a second call with the same name returns the
// same object and a later piece can add to an earlier group.
GameObject& CityBuilder::group(const std::string& name) {
  for (GameObject* c : root_->children())
    if (c->name == name) return *c;
  return engine_->create(name, root_);
}

std::shared_ptr<Material> CityBuilder::tint(const std::shared_ptr<Material>& base, glm::vec4 color, glm::vec2 tiling) {
  // Palette materials are shared by pointer, so the change is made on a copy; writing to the base
  // would recolour whatever else uses it. Texture and emission carry over.
  Material m = *base;
  m.color = color;
  m.tiling = tiling;
  return std::make_shared<Material>(m);
}

GameObject& CityBuilder::mesh(GameObject& parent, const std::string& name, MeshDesc desc, glm::vec3 at, glm::vec3 scale,
                              const std::shared_ptr<Material>& mat, float yaw) {
  GameObject& o = engine_->create(name, &parent);
  o.layer = scenery_layer;
  o.local_position = at;
  o.local_rotation = yaw_rotation(yaw);
  o.local_scale = scale;
  o.add<MeshRenderer>(desc).set_shared_material(mat);
  return o;
}

// The centre serves both as a position local to the parent and, unconverted, as a point in the
// collision mesh. The parent must therefore sit unmoved and unturned under the root, or the drawn
// box and its solid part company.
GameObject& CityBuilder::box(GameObject& parent, const std::string& name, glm::vec3 centre, glm::vec3 size,
                             const std::shared_ptr<Material>& mat, bool solid, float yaw) {
  GameObject& o = mesh(parent, name, MeshDesc{MeshKind::box, glm::vec3(1.0f)}, centre, size, mat, yaw);
  if (solid) solid_box(centre, size, yaw);
  return o;
}

void CityBuilder::solid_box(glm::vec3 centre, glm::vec3 size, float yaw) {
  // Five faces: nothing ever meets a piece of scenery from below.
  const glm::quat r = yaw_rotation(yaw);
  const glm::vec3 h = size * 0.5f;
  // Indices count from the start of the shared mesh: a second box begins at vertex 8, so its
  // triangle 2, 6, 7 is stored as 10, 14, 15.
  const auto first = static_cast<std::uint32_t>(collision_->vertices.size());
  // The bits of i choose the signs of x, y and z, so corner 5 is +x, -y, +z. The face table below
  // depends on this numbering.
  for (int i = 0; i < 8; ++i)
    collision_->vertices.push_back(centre + r * glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  static constexpr std::uint32_t faces[] = {2, 6, 7, 2, 7, 3,   // top
                                            0, 4, 6, 0, 6, 2,   // -x
                                            1, 3, 7, 1, 7, 5,   // +x
                                            0, 2, 3, 0, 3, 1,   // -z
                                            4, 5, 7, 4, 7, 6};  // +z
  for (std::uint32_t i : faces) collision_->indices.push_back(first + i);
}

// The side of 1.8 radii puts the faces 0.9 radii from the axis and the corners about 1.27: a lamp
// pole of 0.12 m gets 0.108 m and 0.153 m.
void CityBuilder::solid_cylinder(glm::vec3 base, float radius, float height) {
  // A square post is close enough for a collision: lamps and trunks are thin.
  solid_box(base + glm::vec3(0.0f, height * 0.5f, 0.0f), glm::vec3(radius * 1.8f, height, radius * 1.8f), 45.0f);
}

void CityBuilder::view_block(glm::vec3 centre, glm::vec3 size, float yaw, bool round) {
  view_blocks_->push_back({.centre = centre, .half = size * 0.5f, .yaw = yaw, .round = round});
}

void CityBuilder::finish() {
  if (collision_->indices.empty()) return;
  GameObject& solid = engine_->create("Solid", root_);
  solid.layer = scenery_layer;
  solid.add<MeshCollider>(collision_);
}

}  // namespace city

std::shared_ptr<const std::vector<ViewBlock>> build_city(Engine& engine) {
  using namespace city;
  Environment& env = engine.environment();
  env = Environment{};
  env.large = true;
  env.fog_start = 220.0f;
  env.fog_end = 700.0f;

  GameObject& root = engine.create("City");
  RoadMap& map = root.add<RoadMap>();
  // Only the address is stored, so the network has to outlive the map's use of it.
  map.network = &city_roads();
  // A car that sinks in the harbour is out of the world too (a level that fails on water has
  // frozen it at the surface by then), and comes back on the quay's road.
  PhysicsWorld::of(engine).fall_limit = city::water_level - 2.0f;

  GameObject& sun = engine.create("Sun", &root);
  sun.set_euler({48.0f, -35.0f, 0.0f});
  sun.add<Light>();

  CityBuilder b(engine, root);
  build_roads(b);
  build_blocks(b);
  build_landmarks(b);
  build_street_furniture(b);
  build_edges(b);
  b.finish();
  return b.view_blocks();
}

}  // namespace rc
