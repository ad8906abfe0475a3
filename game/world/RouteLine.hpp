#pragma once
// The way the guidance arrow follows, drawn on the minimap: a line of flat strips along the route
// near the player, so a turn shows on the map before the arrow swings to it and the map agrees
// with the arrow rather than only with the goal's bearing. The strips hang under the minimap
// camera on its lines of sight to the ground, shrunk to match, like the goal's map marker; only
// the stretch within `reach` of the player is drawn, and above the chase view it never shows.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class RoutePointer;

class RouteLine : public Script<RouteLine> {
 public:
  Ref<RoutePointer> pointer;  // the arrow whose way it draws
  Ref<GameObject> map_view; // the minimap camera, straight above the player
  glm::vec4 color{1.0f, 0.82f, 0.2f, 1.0f};
  float width = 4.0f;     // metres on the ground
  float reach = 70.0f;    // metres from the player the line is drawn to
  float height = 104.0f;  // above the ground: under the goal's map marker, over the roofs
  int layer = 8;

  // Read-out: strips shown in the last frame.
  int shown = 0;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    pointer.remap(map);
    map_view.remap(map);
  }
  void late_update() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  GameObject& strip(std::size_t i);
  std::vector<Ref<GameObject>> strips_;
};

}  // namespace rc
