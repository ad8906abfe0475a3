// The mission scene's world: the ground, the three cars, each level's root with its goals, and
// the pickup's crash site with its cutscene.
#include <cmath>

#include "content/car_paint.hpp"
#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "content/menu_ui.hpp"
#include "content/mission_parts.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render.hpp"
#include "engine/ui_build.hpp"
#include "game/core/saved_keys.hpp"
#include "game/missions/Cutscen.hpp"
#include "game/missions/EndPointLevel3.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/KeepInView.hpp"
#include "game/missions/Level6.hpp"
#include "game/missions/pickupAmbulanceLevel.hpp"
#include "game/parking/Spin.hpp"
#include "packages/vehicle/car_builder.hpp"

namespace rc {

namespace look {
const Material start_ring{.color = {0.20f, 0.60f, 1.00f, 1.0f}, .emission = 0.8f};
const Material end_ring{.color = {0.25f, 0.95f, 0.35f, 1.0f}, .emission = 0.8f};
const Material wreck{{0.55f, 0.52f, 0.50f, 1.0f}};
const Material cone{{1.0f, 0.45f, 0.05f, 1.0f}};
const Material injured{{0.80f, 0.62f, 0.48f, 1.0f}};
const Material medic{{0.95f, 0.95f, 0.95f, 1.0f}};
const Material stretcher{{0.85f, 0.12f, 0.10f, 1.0f}};
const Material post{{0.25f, 0.25f, 0.27f, 1.0f}};
const Material hazard{.color = {1.0f, 0.55f, 0.05f, 1.0f}, .emission = 1.0f};
}  // namespace look

// ---- the cars ----

namespace {

// Each car in the colour a new player first sees it in.
constexpr glm::vec4 car_colors[car_count] = {
    {0.13f, 0.33f, 0.85f, 1.0f}, {0.12f, 0.62f, 0.24f, 1.0f}, {0.82f, 0.10f, 0.09f, 1.0f}};

GameObject& child(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 at, float yaw = 0.0f) {
  GameObject& o = engine.create(name, &parent);
  o.local_position = at;
  o.set_local_euler({0.0f, yaw, 0.0f});
  return o;
}

GameObject& prop(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 at, MeshDesc mesh,
                 const Material& mat, glm::vec3 euler = glm::vec3(0.0f)) {
  GameObject& o = engine.create(name, &parent);
  o.local_position = at;
  o.set_local_euler(euler);
  o.add<MeshRenderer>(mesh, mat);
  return o;
}

}  // namespace

MissionCars build_mission_cars(Engine& engine) {
  MissionCars cars;
  for (int i = 0; i < car_count; ++i) {
    const CarTuning t = city_setup(car_preset(i));
    GameObject& car = build_car(engine, t, "Car " + std::to_string(i + 1), nullptr, CarLook{.color = car_colors[i], .body_variant = i});
    // In the garage's paint, which the level cars share for the whole run.
    wear_garage_paint(engine, car, i);
    car.tag = "Player";
    // Two lamps at the tail, lit while the brake is applied.
    GameObject& lights = engine.create("BrakeLights", &car);
    lights.local_position = {0.0f, t.body_bottom + t.body_height * 0.62f, -t.length * 0.5f - 0.01f};
    for (int side = -1; side <= 1; side += 2) {
      GameObject& lamp = engine.create(side < 0 ? "Left" : "Right", &lights);
      lamp.local_position = {static_cast<float>(side) * (t.width * 0.5f - 0.25f), 0.0f, 0.0f};
      lamp.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.34f, 0.12f, 0.05f}},
                             Material{.color = {1.0f, 0.05f, 0.03f, 1.0f}, .emission = 1.0f});
    }
    lights.set_active(false);
    car.set_active(false);
    cars.objects.push_back(&car);
    cars.brake_lights.push_back(&lights);
  }
  return cars;
}

// ---- a level ----

namespace {

// How a goal on a street spans it: kerb to kerb, centred on the centre line to the left of the
// lane its place lies on, so a car in either lane, from either way, drives into it. Off the
// streets (the depot's gateway and yard) a plain square.
struct GoalSpan {
  float width = 7.0f;
  float centre_x = 0.0f;  // to the right of the place, along its local x
  float length = 7.0f;    // along the road; the race start lies just ahead of its car
};

GoalSpan span_at(const CityPlace& place) {
  const RoadNetwork& net = city_roads();
  const std::optional<LanePoint> lane = net.nearest(place.position);
  if (!lane || lane->distance > 0.5f) return {};
  const RoadDef& road = net.roads()[static_cast<std::size_t>(net.lanes()[static_cast<std::size_t>(lane->lane)].road)];
  return {.width = road.width + 1.0f, .centre_x = -road.lane_offset};
}

// The ambulance's stops take in both pavements too, and are longer: a driver heading for the wreck
// itself, or who has strayed onto the pavement, has arrived as well.
GoalSpan with_pavements(GoalSpan street) {
  constexpr float extra = city::pavement_width + 0.5f;
  return {.width = street.width + 2.0f * extra, .centre_x = street.centre_x, .length = 11.0f};
}

// A goal: a glowing frame on the road and a gate standing over it, both as wide as the trigger
// the car drives into, an arrow turning above and a column of light seen over the roofs.
GameObject& goal(Engine& engine, GameObject& root, const std::string& name, const CityPlace& place, const Material& mat,
               bool with_the_pavements = false) {
  GameObject& g = engine.create(name, &root);
  g.tag = name;
  g.set_position(place.position);
  g.set_euler({0.0f, place.yaw_degrees, 0.0f});
  const GoalSpan span = with_the_pavements ? with_pavements(span_at(place)) : span_at(place);
  const float goal_length = span.length;
  g.add<BoxCollider>(glm::vec3(span.width, 3.0f, goal_length), glm::vec3(span.centre_x, 1.5f, 0.0f)).is_trigger = true;
  GameObject& marks = child(engine, g, "Markers", {0.0f, 0.0f, 0.0f});
  GameObject& zone = child(engine, marks, "Zone", {span.centre_x, 0.04f, 0.0f});
  const float strip = 0.4f;
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    prop(engine, zone, side < 0 ? "Back" : "Front", {0.0f, 0.0f, s * (goal_length - strip) * 0.5f},
         MeshDesc{MeshKind::box, {span.width, 0.04f, strip}}, mat)
        .get<MeshRenderer>()
        ->cast_shadows = false;
    prop(engine, zone, side < 0 ? "Left" : "Right", {s * (span.width - strip) * 0.5f, 0.0f, 0.0f},
         MeshDesc{MeshKind::box, {strip, 0.04f, goal_length}}, mat)
        .get<MeshRenderer>()
        ->cast_shadows = false;
  }
  // A hoop centred on the road: its lower half lies under the ground, so an arch stands over it.
  prop(engine, marks, "Arch", {span.centre_x, 0.0f, 0.0f}, MeshDesc{MeshKind::ring, {span.width, 11.0f, 0.5f}}, mat)
      .get<MeshRenderer>()
      ->cast_shadows = false;
  GameObject& arrow = prop(engine, marks, "Arrow", {span.centre_x, 4.2f, 0.0f}, MeshDesc{MeshKind::arrow, {1.4f, 1.6f, 0.5f}}, mat,
                           {180.0f, 0.0f, 0.0f});
  arrow.add<Spin>().degrees_per_second = 120.0f;
  // A column of light seen over the roofs: the way to the goal from anywhere in the city.
  prop(engine, marks, "Beacon", {span.centre_x, 30.0f, 0.0f}, MeshDesc{MeshKind::cylinder, {1.8f, 52.0f, 1.8f}}, mat)
      .get<MeshRenderer>()
      ->cast_shadows = false;
  return g;
}

struct CrashSite {
  GameObject* others = nullptr;
  GameObject* cutscene = nullptr;
};

// The crash the ambulance is called to: a wrecked car, cones, the injured (who go with the
// ambulance) and the cutscene of the crew loading them.
CrashSite build_crash_site(Engine& engine, GameObject& root, const CityPlace& place, const MissionSceneRefs& refs) {
  CrashSite site;
  GameObject& scene = engine.create("CrashSite", &root);
  scene.set_position(place.position);
  scene.set_euler({0.0f, place.yaw_degrees, 0.0f});
  // The body lies tipped over; its collider stands upright and tall, so a car that hits it stops
  // against it rather than riding up onto a ramp and hanging there with its wheels off the ground.
  GameObject& wreck = child(engine, scene, "Wreck", {6.5f, 0.0f, 3.0f}, 35.0f);
  wreck.add<BoxCollider>(glm::vec3(1.9f, 2.4f, 4.3f), glm::vec3(0.0f, 1.2f, 0.0f));
  prop(engine, wreck, "Body", {0.0f, 0.55f, 0.0f}, MeshDesc{MeshKind::car_body, {1.9f, 1.1f, 4.3f}}, look::wreck,
       {0.0f, 0.0f, 12.0f});
  for (int k = 0; k < 4; ++k)
    prop(engine, scene, "Cone " + std::to_string(k + 1), {4.0f + 1.3f * static_cast<float>(k), 0.35f, -2.5f},
         MeshDesc{MeshKind::cone, {0.4f, 0.7f, 0.4f}}, look::cone);

  // Warning lamps each side of the wreck, turning like a patrol car's: the crash reads from a
  // block away, day or night.
  for (int k = 0; k < 2; ++k) {
    GameObject& post = prop(engine, scene, "WarningLight " + std::to_string(k + 1), {4.4f, 0.6f, k == 0 ? -4.8f : 6.6f},
                            MeshDesc{MeshKind::cylinder, {0.12f, 1.2f, 0.12f}}, look::post);
    GameObject& lamp = child(engine, post, "Lamp", {0.0f, 0.75f, 0.0f});
    lamp.add<Spin>().degrees_per_second = 300.0f;
    for (int side = -1; side <= 1; side += 2)
      prop(engine, lamp, side < 0 ? "A" : "B", {0.22f * static_cast<float>(side), 0.0f, 0.0f},
           MeshDesc{MeshKind::box, {0.3f, 0.26f, 0.26f}}, look::hazard)
          .get<MeshRenderer>()
          ->cast_shadows = false;
  }

  GameObject& injured = engine.create("Injured", &scene);
  for (int k = 0; k < 2; ++k)
    prop(engine, injured, "Person " + std::to_string(k + 1), {4.2f + 1.2f * static_cast<float>(k), 0.2f, 0.6f},
         MeshDesc{MeshKind::person, {0.5f, 1.75f, 0.35f}}, look::injured, {90.0f, 20.0f * static_cast<float>(k), 0.0f});
  site.others = &injured;

  // The cutscene: the camera circles the crash while two medics carry a stretcher to the car.
  GameObject& cut = engine.create("Cutscene", &scene);
  Cutscen& controller = cut.add<Cutscen>();
  controller.Cutscens = &cut;
  controller.Player = refs.player;
  controller.Playercam = refs.player_cam;
  controller.controle = refs.car_controls;
  controller.anim = timed_clip("pickup", pickup_clip_seconds);
  controller.gm = refs.manager;

  GameObject& focus = child(engine, cut, "Focus", {3.0f, 0.8f, 0.5f});
  GameObject& cam = child(engine, cut, "CutsceneCam", {13.0f, 3.0f, -9.0f});
  Camera& view = cam.add<Camera>();
  view.field_of_view = 50.0f;
  view.depth = 1;
  cam.add<KeepInView>().target = &focus;
  Animator& orbit = cam.add<Animator>();
  const float t = pickup_clip_seconds;
  orbit.clips.push_back({"orbit", t,
                         {{0.0f, {13.0f, 3.0f, -9.0f}, {}},
                          {t * 0.4f, {15.0f, 3.6f, -2.0f}, {}},
                          {t * 0.75f, {13.5f, 4.4f, 6.0f}, {}},
                          {t, {9.0f, 5.5f, 11.0f}, {}}},
                         false});
  orbit.play_on_start = "orbit";

  for (int k = 0; k < 2; ++k) {
    const float side = k == 0 ? -0.55f : 0.55f;
    GameObject& medic = prop(engine, cut, "Medic " + std::to_string(k + 1), {4.6f, 0.9f, 0.6f + side * 2.0f},
                             MeshDesc{MeshKind::person, {0.5f, 1.8f, 0.35f}}, look::medic);
    Animator& walk = medic.add<Animator>();
    walk.clips.push_back({"carry", t,
                          {{0.0f, {4.6f, 0.9f, 0.6f + side * 2.0f}, {0.0f, -90.0f, 0.0f}},
                           {t * 0.3f, {4.6f, 0.9f, 0.6f + side * 2.0f}, {0.0f, -90.0f, 0.0f}},
                           {t * 0.85f, {0.8f, 0.9f, -1.8f + side * 2.0f}, {0.0f, -110.0f, 0.0f}},
                           {t, {0.8f, 0.9f, -1.8f + side * 2.0f}, {0.0f, -110.0f, 0.0f}}},
                          false});
    walk.play_on_start = "carry";
  }
  GameObject& bed = prop(engine, cut, "Stretcher", {4.6f, 0.7f, 0.6f}, MeshDesc{MeshKind::box, {0.7f, 0.12f, 2.0f}},
                         look::stretcher, {0.0f, 90.0f, 0.0f});
  Animator& carry = bed.add<Animator>();
  carry.clips.push_back({"carry", t,
                         {{0.0f, {4.6f, 0.7f, 0.6f}, {0.0f, 90.0f, 0.0f}},
                          {t * 0.3f, {4.6f, 1.0f, 0.6f}, {0.0f, 90.0f, 0.0f}},
                          {t * 0.85f, {0.8f, 1.0f, -1.8f}, {0.0f, 70.0f, 0.0f}},
                          {t, {0.8f, 1.0f, -1.8f}, {0.0f, 70.0f, 0.0f}}},
                         false});
  carry.play_on_start = "carry";

  // The cutscene's own screen: letterbox bars, a caption and the skip control.
  GameObject& screen = add_canvas(engine, "CutsceneCanvas", 8, &cut);
  ui_image(engine, screen, "TopBar", top_strip(70.0f), {0.0f, 0.0f, 0.0f, 1.0f}, ImageStyle::flat);
  Image& bottom = ui_image(engine, screen, "BottomBar", RectLayout{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 110.0f}}, {0.0f, 0.0f, 0.0f, 1.0f}, ImageStyle::flat);
  ui_text(engine, bottom.object(), "Caption", "The crew loads the injured into the ambulance...",
          at({0.0f, 0.5f}, {40.0f, 0.0f}, {800.0f, 50.0f}), 28.0f, palette::text, TextAlign::left);
  ui_button(engine, bottom.object(), "Skip", "SKIP", at({1.0f, 0.5f}, {-30.0f, 0.0f}, {180.0f, 70.0f}), controller, "skip",
            {}, palette::go);
  cut.set_active(false);
  site.cutscene = &cut;
  return site;
}

}  // namespace

GameObject& build_mission_level(Engine& engine, GameObject& parent, int number, const MissionLevel& level,
                                const MissionSceneRefs& refs) {
  GameObject& root = engine.create("Level " + std::to_string(number), &parent);
  // Plain stops on a street (the court, the prison, the bus terminal) take in the pavements like
  // the ambulance's: a driver who passed the gate on the pavement beside it has arrived too.
  const bool wide_start = level.kind == MissionKind::pickup_scene || level.kind == MissionKind::prisoner;
  const bool wide_end = wide_start || level.kind == MissionKind::bus_stop;
  GameObject& start_point = goal(engine, root, "StartPoint", city_place(level.start_point), look::start_ring, wide_start);
  GameObject& end_point = goal(engine, root, "EndPoint", city_place(level.end_point), look::end_ring, wide_end);
  if (player_ends_at_end_point(level.kind)) end_point.add<EndPointLevel3>();
  end_point.set_active(false);
  if (level.kind == MissionKind::pickup_scene) {
    const CrashSite site = build_crash_site(engine, root, city_place(level.start_point), refs);
    pickupAmbulanceLevel& pickup = start_point.add<pickupAmbulanceLevel>();
    pickup.gm = refs.manager;
    pickup.EndPoint = &end_point;
    pickup.cutscene = site.cutscene;
    pickup.cam = refs.player_cam;
    pickup.others = site.others;
    pickup.StartPoint = &start_point;
    pickup.anim = timed_clip("pickup", pickup_handover_seconds);
  } else if (level.kind == MissionKind::drive || level.kind == MissionKind::prisoner ||
             level.kind == MissionKind::firefighting) {
    Level6& legs = start_point.add<Level6>();
    legs.EndPoint = &end_point;
    legs.StartPoint = &start_point;
  }
  root.set_active(false);
  return root;
}

}  // namespace rc
