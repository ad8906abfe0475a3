/*
 * Flattens the engine's tree of objects into per-kind lists with world placement worked out.
 * collect_snapshot empties the output, then a Walker goes depth first from each root, handing the
 * parent's transform down and appending live components as it meets them. The entries point at the
 * engine's own components, so a snapshot must not be used after those are destroyed.
 */
#include "frontend/snapshot.hpp"

#include <algorithm>
#include <typeinfo>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.hpp"

namespace rc {

// The sun's direction and colour keep their old values here, so they count only while has_sun is
// true.
void SceneSnapshot::clear() {
  meshes.clear();
  cameras.clear();
  particles.clear();
  audio.clear();
  canvases.clear();
  has_sun = false;
  object_count = 0;
}

namespace {

struct Walker {
  SceneSnapshot& out;

  // An inactive object ends the descent: its children are neither visited nor counted.
  void visit(const GameObject& obj, const glm::mat4& parent_world, const glm::quat& parent_rot) {
    if (!obj.active_in_hierarchy()) return;
    ++out.object_count;
    const glm::mat4 world = parent_world * glm::translate(glm::mat4(1.0f), obj.local_position) *
                            glm::mat4_cast(obj.local_rotation) * glm::scale(glm::mat4(1.0f), obj.local_scale);
    // Rotation is carried apart from the matrix, whose scale would stretch or skew directions
    // taken from it.
    const glm::quat rot = parent_rot * obj.local_rotation;
    for (const auto& c : obj.components()) {
      if (!c->live()) continue;
      // Exact type checks: far cheaper than a dynamic_cast chain over thousands of objects.
      const Component& component = *c;
      // A class derived from one of these types matches no branch and is left out.
      const std::type_info& t = typeid(component);
      if (t == typeid(MeshRenderer)) {
        out.meshes.push_back({static_cast<const MeshRenderer*>(c.get()), world});
      } else if (t == typeid(Camera)) {
        out.cameras.push_back({static_cast<const Camera*>(c.get()), glm::vec3(world[3]), rot});
      } else if (t == typeid(ParticleSystem)) {
        out.particles.push_back({static_cast<const ParticleSystem*>(c.get()), glm::vec3(world[3]), rot * glm::vec3(0, 0, 1)});
      } else if (t == typeid(AudioSource)) {
        out.audio.push_back({static_cast<const AudioSource*>(c.get()), glm::vec3(world[3])});
      } else if (t == typeid(Canvas)) {
        out.canvases.push_back(static_cast<const Canvas*>(c.get()));
      } else if (t == typeid(Light)) {
        // The first live Light in walking order becomes the sun; later ones are ignored.
        if (!out.has_sun) {
          const auto* light = static_cast<const Light*>(c.get());
          out.has_sun = true;
          out.sun_direction = glm::normalize(rot * glm::vec3(0, 0, 1));
          out.sun_color = light->color * light->intensity;
        }
      }
    }
    for (const GameObject* child : obj.children()) visit(*child, world, rot);
  }
};

}  // namespace

void collect_snapshot(const Engine& engine, SceneSnapshot& out) {
  out.clear();
  Walker w{out};
  for (const GameObject* root : engine.roots()) w.visit(*root, glm::mat4(1.0f), glm::quat(1, 0, 0, 0));
  // Stable, so canvases with equal sort_order stay in tree order.
  std::stable_sort(out.canvases.begin(), out.canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
}

}  // namespace rc
