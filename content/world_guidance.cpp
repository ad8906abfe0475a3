// Guidance in the mission city: one beacon tagged "StartPoint" that stands on the current
// objective (the arrows' target and the only element the navigation HUD tracks, so arrow, map
// marker and distance agree), the arrow above the player's car, and in the HUD's corner the
// minimap with its zoom button and the distance label.
#include "content/menu_ui.hpp"
#include "content/world_parts.hpp"
#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "engine/ui_build.hpp"
#include "game/missions/GameManager.hpp"
#include "game/world/ArrowDirection.hpp"
#include "game/world/MiniMap.hpp"
#include "game/world/My_camera.hpp"
#include "game/world/ObjectiveBeacon.hpp"
#include "game/world/RouteLine.hpp"
#include "game/world/RoutePointer.hpp"
#include "game/world/ShowWhile.hpp"
#include "game/world/my_displaydistance.hpp"
#include "packages/navhud/navigation_hud.hpp"

namespace rc {

namespace {

constexpr float map_height = 140.0f;  // above the player; the view at 40 degrees spans about 100 m

GameObject& beacon(Engine& engine) {
  // Under the scene's first root, so a search by its tag meets it before any level's own start
  // point. Not under a root that outlives the scene (the ad manager): the next level's city would
  // add a second beacon, and each would follow the other, stuck where they were made.
  GameObject* first = nullptr;
  for (GameObject* r : engine.roots())
    if (!r->survives_scene_load()) {
      first = r;
      break;
    }
  GameObject& b = engine.create("ObjectiveBeacon", first);
  b.tag = "StartPoint";
  b.add<ObjectiveBeacon>();
  NavTarget& nav = b.add<NavTarget>();
  nav.color = {1.0f, 0.82f, 0.2f, 1.0f};
  nav.marker_size = 9.0f;
  nav.marker_height = map_height - 30.0f;
  nav.indicator_lift = 3.0f;  // over a car's roof or a gate's beam, not on it
  return b;
}

void guidance_arrow(Engine& engine, GameObject& player, GameObject& goal, GameObject* view, GameObject* hud) {
  GameObject& arrow = engine.create("GuidanceArrow", &player);
  arrow.local_position = {0.0f, 2.2f, 0.0f};
  arrow.add<ArrowDirection>();
  // A thick flat arrow that points along the road route and rolls about its length to face the
  // chase camera, so its outline reads whether the goal lies ahead or off to a side. Lit as well
  // as glowing, so its shading shows the solid; a darker, larger copy behind it outlines it
  // against a bright sky.
  GameObject& model = engine.create("Model", &arrow);
  RoutePointer& route = model.add<RoutePointer>();
  route.goal = &goal;
  route.vehicle = &player;
  route.view = view;
  model.add<MeshRenderer>(MeshDesc{MeshKind::arrow, {1.3f, 0.32f, 2.0f}},
                          Material{.color = {1.0f, 0.76f, 0.10f, 1.0f}, .emission = 0.45f})
      .cast_shadows = false;
  GameObject& rim = engine.create("Outline", &model);
  rim.local_position = {0.0f, -0.12f, -0.02f};
  rim.add<MeshRenderer>(MeshDesc{MeshKind::arrow, {1.62f, 0.2f, 2.4f}},
                        Material{.color = {0.42f, 0.20f, 0.02f, 1.0f}, .emission = 0.2f})
      .cast_shadows = false;
  // Only while the HUD is up: a cutscene's camera would see it edge on, and after the ending
  // there is nowhere left to go.
  if (hud) {
    ShowWhile& with_hud = arrow.add<ShowWhile>();
    with_hud.shown = &model;
    with_hud.source = hud;
  }
}

My_camera& minimap_camera(Engine& engine, GameObject& player) {
  GameObject& cam_object = engine.create("MiniMapCamera");
  cam_object.set_position(player.position() + glm::vec3(0.0f, map_height, 0.0f));
  Camera& cam = cam_object.add<Camera>();
  cam.field_of_view = My_camera::narrow;
  cam.near_clip = 5.0f;
  cam.far_clip = map_height + 40.0f;
  cam.depth = -10;
  cam.clear_color = {0.18f, 0.22f, 0.26f, 1.0f};
  cam.target_texture = "minimap";
  cam_object.add<MiniMap>().player = &player;
  My_camera& zoom = cam_object.add<My_camera>();
  zoom.cam = &cam;
  return zoom;
}

void minimap_panel(Engine& engine, GameObject& hud, My_camera& zoom, HoldButton& relay) {
  GameObject* corner = hud.child("Minimap");
  if (!corner) corner = &ui_group(engine, hud, "Minimap", at({1.0f, 0.0f}, {-22.0f, 22.0f}, {230.0f, 230.0f}));
  Image& frame = ui_image(engine, *corner, "Frame", fill(), {0.05f, 0.07f, 0.1f, 0.9f});
  Image& map = ui_image(engine, frame.object(), "Map", fill(6.0f), {1.0f, 1.0f, 1.0f, 1.0f}, ImageStyle::flat);
  map.texture = "minimap";
  // The player sits in the middle, heading up.
  ui_image(engine, map.object(), "Me", centered({0.0f, 0.0f}, {16.0f, 16.0f}), {0.2f, 0.9f, 1.0f, 1.0f}, ImageStyle::circle);
  Button& zoom_button = ui_button(engine, *corner, "Zoom", "ZOOM", at({0.0f, 1.0f}, {0.0f, 84.0f}, {110.0f, 46.0f}), zoom,
                                  "btn_pressed", {}, palette::neutral);
  zoom_button.on_click.clear();  // the view widens while held: HoldButton turns press and release into the two calls
  relay.button = &zoom_button;
  relay.target = &zoom;
  GameObject* label = corner->child("Distance");
  if (!label)
    label = &ui_text(engine, *corner, "Distance", "", at({0.5f, 1.0f}, {0.0f, 40.0f}, {230.0f, 36.0f}), 26.0f, palette::text,
                     TextAlign::center, true)
                 .object();
  label->add<my_displaydistance>();
}

}  // namespace

void build_world_guidance(Engine& engine, const WorldRefs& refs) {
  GameObject& goal = beacon(engine);
  if (!refs.player) return;
  GameObject* hud = refs.manager ? refs.manager->hud_Canvas.get_if() : nullptr;
  guidance_arrow(engine, *refs.player, goal, refs.player_cam, hud);
  // Made before the zoom, so a press reaches it in the same frame.
  HoldButton& relay = engine.create("ZoomRelay").add<HoldButton>();
  My_camera& zoom = minimap_camera(engine, *refs.player);
  if (GameObject* model = refs.player->child("GuidanceArrow/Model")) {
    RouteLine& line = model->add<RouteLine>();
    line.pointer = model->get<RoutePointer>();
    line.map_view = &zoom.object();
  }
  GameObject& nav_object = engine.create("NavigationHud");
  NavigationHud& nav = nav_object.add<NavigationHud>();
  if (refs.player_cam) nav.view = refs.player_cam->get<Camera>();
  nav.map_view = &zoom.object();
  nav.map_reach = 42.0f;  // inside the narrow view's 50 m half width, clear of the frame
  if (hud) {
    nav.indicator_parent = hud;
    minimap_panel(engine, *hud, zoom, relay);
  }
}

void build_world(Engine& engine, const WorldRefs& refs) {
  build_world_traffic(engine);
  build_world_people(engine);
  build_world_guidance(engine, refs);
}

}  // namespace rc
