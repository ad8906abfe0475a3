/*
 * Lays box strips over the legs of the pointer's planned path each late update, from the leg
 * nearest the car until one starts beyond `reach`. Strips are created on demand and kept in a
 * pool: a frame reuses them from the front and switches off the surplus. They are not children of
 * this object, so disabling hides them and destroying removes them explicitly.
 */
#include "game/world/RouteLine.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "game/world/RoutePointer.hpp"

namespace rc {

namespace {

glm::vec2 ground(glm::vec3 v) { return {v.x, v.z}; }

}  // namespace

TypeInfo RouteLine::reflect() {
  return TypeBuilder<RouteLine>("RouteLine")
      .field("pointer", &RouteLine::pointer)
      .field("map_view", &RouteLine::map_view)
      .field("color", &RouteLine::color)
      .field("width", &RouteLine::width)
      .field("reach", &RouteLine::reach)
      .field("height", &RouteLine::height)
      .field("layer", &RouteLine::layer)
      .field("shown", &RouteLine::shown);
}

GameObject& RouteLine::strip(std::size_t i) {
  // An index whose object is gone gets a new strip in the same slot. Callers must ask for indexes
  // in order, since a new one is appended at the end.
  if (i < strips_.size())
    if (GameObject* s = strips_[i].get_if()) return *s;
  // A root of its own: under the car it would turn and tilt with it.
  GameObject& s = engine().create("RouteStrip");
  s.layer = layer;
  s.add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 0.1f, 1.0f}},
                      Material{.color = color, .texture = TextureKind::none, .tiling = {1, 1}, .emission = 1.0f})
      .cast_shadows = false;
  if (i < strips_.size())
    strips_[i] = Ref<GameObject>(&s);
  else
    strips_.push_back(Ref<GameObject>(&s));
  return s;
}

void RouteLine::late_update() {
  const RoutePointer* route = pointer.get_if();
  const GameObject* map = map_view.get_if();
  const GameObject* car = route ? route->vehicle.get_if() : nullptr;
  std::size_t used = 0;
  if (route && map && car && route->routed) {
    const std::vector<glm::vec3>& path = route->path();
    const glm::vec3 from = car->position();
    const float cam_y = map->position().y;
    const float to_ground = cam_y - from.y;
    // Share of the sight line from camera to ground at which the strips hang. With the camera 208
    // above the car and `height` 104 it is 0.5, so a spot 40 m out is drawn 20 m out at half size
    // and covers the same place on the map. The lower bound keeps the scale positive when the
    // camera is not above the strips.
    const float k = to_ground > 1.0f ? std::clamp((cam_y - from.y - height) / to_ground, 0.02f, 1.0f) : 1.0f;
    // Drawn from where the car is along the way, so the stretch already driven does not linger.
    const std::size_t first = RoutePointer::nearest_on(path, from).leg;
    for (std::size_t i = first; i + 1 < path.size(); ++i) {
      const glm::vec2 a = ground(path[i]) - ground(from), b = ground(path[i + 1]) - ground(from);
      if (glm::length(a) > reach) break;
      const glm::vec2 ab = b - a;
      const float len = glm::length(ab);
      // A leg this short has no dependable direction; skipping it before `strip` uses up no index.
      if (len < 0.05f) continue;
      GameObject& s = strip(used++);
      s.set_active(true);
      const glm::vec2 mid = (a + b) * 0.5f * k;
      s.set_position({from.x + mid.x, from.y + height, from.z + mid.y});
      // The second component holds world z, so a leg along +x gives 90 degrees and swings the
      // box's long z side onto it.
      s.set_euler({0.0f, glm::degrees(std::atan2(ab.x, ab.y)), 0.0f});
      // A little longer than the piece, so the strips meet at the bends.
      s.local_scale = {width * k, 1.0f, (len + width * 0.5f) * k};
    }
  }
  shown = static_cast<int>(used);
  for (std::size_t i = used; i < strips_.size(); ++i)
    if (GameObject* s = strips_[i].get_if()) s->set_active(false);
}

void RouteLine::on_disable() {
  for (Ref<GameObject>& r : strips_)
    if (GameObject* s = r.get_if()) s->set_active(false);
  shown = 0;
}

void RouteLine::on_destroy() {
  for (Ref<GameObject>& r : strips_)
    if (GameObject* s = r.get_if()) engine().destroy(*s);
  strips_.clear();
}

}  // namespace rc
