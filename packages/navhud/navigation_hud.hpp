#pragma once
// The navigation HUD: every NavTarget that is live gets a marker the minimap camera sees and,
// when it is off screen, an indicator at the screen edge pointing toward it. In each update it
// stores the ground-plane distance from the player to every target it processes under the
// Prefs float "Tolvaniske", so the last target processed wins.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"

namespace rc {

inline constexpr const char* nav_distance_key = "Tolvaniske";

// Put on a navigation target (an end point, a pickup).
class NavTarget : public Script<NavTarget> {
 public:
  glm::vec4 color{1.0f, 0.85f, 0.1f, 1.0f};
  bool show_marker = true;
  bool show_indicator = true;
  float marker_size = 4.0f;      // metres across on the minimap
  float marker_height = 30.0f;   // above the target, below the minimap camera
  float indicator_lift = 0.0f;   // metres above the target the on-screen dot sits, so it marks without covering
  // Where the way to it leads just now (a spot on the road route), set by whoever plans that way.
  // While it is set the indicator points there rather than at the target, so it agrees with a
  // route arrow; with that spot in view the arrow shows the way and the indicator stands down.
  std::optional<glm::vec3> way;

  // Read-out, written by the HUD.
  float distance = 0.0f;

  static TypeInfo reflect();
};

class NavigationHud : public Script<NavigationHud> {
 public:
  Ref<GameObject> player;  // unset: the object tagged "Player"
  Ref<Camera> view;        // the camera the indicators are placed for
  Ref<GameObject> indicator_parent;  // a canvas object to put indicators under; unset: none
  // The minimap camera, looking down: with it set, a marker drawn close under it is shrunk to look
  // as large as `marker_size` metres on the ground would, instead of swelling to fill the map.
  Ref<GameObject> map_view;
  float map_reach = 0.0f;  // metres from the player a map marker may show at; beyond, it waits there. 0: anywhere
  int marker_layer = 8;    // layer of the minimap markers
  float edge_margin = 48.0f;  // canvas units from the screen edge
  // Off screen, the indicator slides along the edge until it is this far clear of every widget
  // drawn over the view; on screen, over one, it hides (the widget covers its target anyway).
  float clearance = 6.0f;
  // Off screen it keeps further off: a dot touching a plate reads as part of the plate.
  float border_clearance = 20.0f;

  // Targets processed in the last update, in hierarchy order.
  int processed = 0;

  NavigationHud() = default;
  // A copy takes the settings; its markers are its own.
  NavigationHud(const NavigationHud& o)
      : Script(o), player(o.player), view(o.view), indicator_parent(o.indicator_parent), map_view(o.map_view), map_reach(o.map_reach), marker_layer(o.marker_layer), edge_margin(o.edge_margin), clearance(o.clearance), border_clearance(o.border_clearance) {}

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    player.remap(map);
    view.remap(map);
    indicator_parent.remap(map);
    map_view.remap(map);
  }
  // The scale that makes a marker drawn at `marker_y` look, from a camera at `camera_y` straight
  // above, as large as one lying at `ground_y`; never above 1.
  static float marker_scale(float camera_y, float marker_y, float ground_y);
  // Ground-plane distance, the one stored in "Tolvaniske".
  static float ground_distance(const glm::vec3& a, const glm::vec3& b);

  void update() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  struct Element {
    Ref<NavTarget> target;
    Ref<GameObject> marker;
    Ref<GameObject> indicator;
  };
  Element& element_for(NavTarget& t);
  void place_indicator(Element& e, const NavTarget& t, const glm::vec3& world);
  std::vector<Rect> widgets_in_the_way(float canvas_width, float pad) const;
  std::vector<Element> elements_;
};

}  // namespace rc
