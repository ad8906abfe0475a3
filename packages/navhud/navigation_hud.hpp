#pragma once
// The navigation HUD: every NavTarget that is live gets a marker the minimap camera sees and,
// when it is off screen, an indicator at the screen edge pointing toward it. In each update it
// stores the ground-plane distance from the player to every target it processes under the
// Prefs float "Tolvaniske", so the last target processed wins.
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

  // Read-out, written by the HUD.
  float distance = 0.0f;

  static TypeInfo reflect();
};

class NavigationHud : public Script<NavigationHud> {
 public:
  Ref<GameObject> player;  // unset: the object tagged "Player"
  Ref<Camera> view;        // the camera the indicators are placed for
  Ref<GameObject> indicator_parent;  // a canvas object to put indicators under; unset: none
  int marker_layer = 8;    // layer of the minimap markers
  float edge_margin = 48.0f;  // canvas units from the screen edge
  // Off screen, the indicator slides along the edge until it is this far clear of every widget
  // drawn over the view; on screen, over one, it hides (the widget covers its target anyway).
  float clearance = 6.0f;

  // Targets processed in the last update, in hierarchy order.
  int processed = 0;

  NavigationHud() = default;
  // A copy takes the settings; its markers are its own.
  NavigationHud(const NavigationHud& o)
      : Script(o), player(o.player), view(o.view), indicator_parent(o.indicator_parent), marker_layer(o.marker_layer), edge_margin(o.edge_margin) {}

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    player.remap(map);
    view.remap(map);
    indicator_parent.remap(map);
  }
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
  void place_indicator(Element& e, const glm::vec3& world, GameObject& player_obj);
  std::vector<Rect> widgets_in_the_way(float canvas_width) const;
  std::vector<Element> elements_;
};

}  // namespace rc
