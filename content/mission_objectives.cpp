#include "content/mission_objectives.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/city.hpp"
#include "content/menu_ui.hpp"
#include "content/mission_levels.hpp"
#include "content/mission_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render.hpp"
#include "engine/ui_build.hpp"
#include "game/missions/CountdownScript.hpp"
#include "engine/particles.hpp"
#include "game/missions/Cutscen.hpp"
#include "game/missions/FireFighter.hpp"
#include "game/missions/HoseControls.hpp"
#include "game/missions/Level9.hpp"
#include "game/missions/EnemyCatch.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/GetawayPace.hpp"
#include "game/missions/KeepInView.hpp"
#include "game/missions/LeashDistance.hpp"
#include "game/missions/Level13.hpp"
#include "game/missions/Level3.hpp"
#include "game/missions/Level_11.hpp"
#include "game/missions/OpponentStarter.hpp"
#include "game/missions/RacePlate.hpp"
#include "game/missions/RaceStartCue.hpp"
#include "game/missions/RivalDistance.hpp"
#include "game/missions/WaterFail.hpp"
#include "game/missions/checkpoints.hpp"
#include "game/missions/cutscene11.hpp"
#include "game/missions/distanceFail.hpp"
#include "game/missions/endPointLevel11.hpp"
#include "game/missions/endpointLevel04.hpp"
#include "game/missions/endpointLevel13.hpp"
#include "game/missions/gasfill.hpp"
#include "game/missions/level04.hpp"
#include "game/missions/level12.hpp"
#include "game/missions/level8script.hpp"
#include "game/missions/prisonerend.hpp"
#include "game/world/ShowWhile.hpp"
#include "game/world/StopCue.hpp"
#include "game/world/StopNote.hpp"
#include "game/world/fallow.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

namespace {

namespace look {
const Material rival{{0.95f, 0.75f, 0.10f, 1.0f}};
const Material suspect{{0.20f, 0.20f, 0.22f, 1.0f}};
const Material suspect_mark{.color = {0.95f, 0.12f, 0.10f, 1.0f}, .emission = 0.6f};
constexpr glm::vec4 warning{1.0f, 0.42f, 0.36f, 1.0f};  // the marks' red, light enough to read on the bar
const Material getaway{{0.55f, 0.10f, 0.55f, 1.0f}};
const Material accomplice{{0.35f, 0.30f, 0.25f, 1.0f}};
const Material gate_ring{{1.0f, 0.80f, 0.15f, 1.0f}, TextureKind::none, {1.0f, 1.0f}, 0.8f};
const Material barrier{{0.95f, 0.95f, 0.95f, 1.0f}};
const Material boom{{0.90f, 0.15f, 0.10f, 1.0f}};
const Material passenger{{0.30f, 0.45f, 0.75f, 1.0f}};
}  // namespace look

constexpr glm::vec4 stop_banner{0.12f, 0.42f, 0.95f, 0.92f};  // the blue of the start gate
constexpr glm::vec4 done_banner{0.10f, 0.55f, 0.25f, 0.92f};

// Countdown lengths in the script's unit: about 5.6 s of play at 60 frames per second each.
constexpr float ambulance_timer = 30.0f;  // about 2 min 47 s
constexpr float rally_timer = 60.0f;
constexpr float fire_timer = 40.0f;       // about 3 min 42 s      // about 5 min 33 s

struct LevelParts {
  GameObject* root = nullptr;
  GameObject* start = nullptr;
  GameObject* end = nullptr;
};

LevelParts parts_of(GameManager& gm, int number) {
  GameObject& root = *gm.Levels[static_cast<std::size_t>(number - 1)];
  return {&root, root.child("StartPoint"), root.child("EndPoint")};
}

// The lane points from one place to another, as a vehicle drives them.
std::vector<glm::vec3> road_path(glm::vec3 from, glm::vec3 to) {
  const std::optional<Route> route = city_roads().route(from, to);
  if (!route || route->points.empty()) return {from, to};
  std::vector<glm::vec3> points = route->points;
  points.push_back(to);
  // On past the goal, so a car that gets there first never parks on it.
  if (points.size() >= 2) {
    const glm::vec3 last = points[points.size() - 1] - points[points.size() - 2];
    if (glm::length(last) > 0.1f) points.push_back(to + glm::normalize(last) * 12.0f);
  }
  return points;
}

// A longer way round: through each stop in turn.
std::vector<glm::vec3> detour(glm::vec3 from, const std::vector<glm::vec3>& stops, glm::vec3 to) {
  std::vector<glm::vec3> points;
  glm::vec3 at = from;
  for (const glm::vec3& next : stops) {
    const std::vector<glm::vec3> leg = road_path(at, next);
    points.insert(points.end(), leg.begin(), leg.end());
    at = next;
  }
  const std::vector<glm::vec3> last = road_path(at, to);
  points.insert(points.end(), last.begin(), last.end());
  return points;
}

// A computer-driven car: a body that follows its path when its follower is switched on.
GameObject& driven_car(Engine& engine, GameObject& root, const std::string& name, const std::string& tag, glm::vec3 at,
                       float yaw, const Material& paint, std::vector<glm::vec3> path, float speed) {
  GameObject& car = engine.create(name, &root);
  car.tag = tag;
  car.set_position(at + glm::vec3(0.0f, 0.75f, 0.0f));
  car.set_euler({0.0f, yaw, 0.0f});
  car.add<Rigidbody>(RigidbodyDef{.mass = 1200.0f, .kinematic = true});
  car.add<BoxCollider>(glm::vec3(1.9f, 1.4f, 4.4f));
  GameObject& body = engine.create("Body", &car);
  body.local_position = {0.0f, -0.15f, 0.0f};
  body.add<MeshRenderer>(MeshDesc{MeshKind::car_body, {1.9f, 1.2f, 4.4f}}, paint);
  WaypointFollower& follower = car.add<WaypointFollower>();
  for (glm::vec3& p : path) p.y = car.position().y;
  follower.points = std::move(path);
  follower.speed = speed;
  follower.loop = false;
  follower.arrive_distance = 1.5f;
  follower.turn_rate = 120.0f;
  follower.set_enabled(false);
  return car;
}

GameObject& trigger_box(Engine& engine, GameObject& root, const std::string& name, const std::string& tag, glm::vec3 at,
                        glm::vec3 size) {
  GameObject& o = engine.create(name, &root);
  o.tag = tag;
  o.set_position(at);
  o.add<BoxCollider>(size).is_trigger = true;
  return o;
}

// A point `ahead` metres along a place's lane, `aside` to its right.
glm::vec3 beside(const CityPlace& place, float ahead, float aside) {
  const float yaw = glm::radians(place.yaw_degrees);
  const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
  const glm::vec3 right{forward.z, 0.0f, -forward.x};
  return place.position + forward * ahead + right * aside;
}

void add_water(Engine& engine, GameObject& root) {
  const CityBox water = city_water();
  trigger_box(engine, root, "Water", "Untagged", water.centre, water.size).add<WaterFail>();
}

constexpr glm::vec4 time_used{0.10f, 0.11f, 0.16f, 1.0f};

// The countdown under the badge: the script on the level's root (active from the start), its
// bar and warning in the HUD's countdown room.
void add_countdown(Engine& engine, GameManager& gm, GameObject& root, float timer) {
  GameObject& room = *gm.hud_Canvas->child("Countdown");
  GameObject* track = room.child("Track");
  if (!track) {
    // The script's bar grows with the time used; drawn in the track's colour over a full bar of
    // the time left, what the player sees is the time left running down from the right.
    Image& back = ui_image(engine, room, "Track", fill(), palette::bar);
    ui_image(engine, back.object(), "Left", fill(4.0f), palette::gold, ImageStyle::flat);
    Image& used = ui_image(engine, back.object(), "Bar", fill(4.0f), time_used, ImageStyle::flat);
    used.fill_method = FillMethod::horizontal;
    used.set_fill_amount(0.0f);
    ui_text(engine, back.object(), "Caption", "TIME LEFT", fill(), 22.0f, palette::text, TextAlign::center, true);
    track = &back.object();
  }
  GameObject& holder = engine.create("Countdown", &root);
  AudioSource& warning = holder.add<AudioSource>();
  warning.clip = {"countdown_warning", 1.0f};
  warning.loop = true;
  warning.play_on_awake = true;
  warning.set_enabled(false);
  CountdownScript& clock = holder.add<CountdownScript>();
  clock.Timeer = &room;
  clock.timer = timer;
  clock.img = track->child("Bar")->get<Image>();
  clock.aud = &warning;
}

// The first leg's stop, for a driver new to the city: a "stop here" banner while the car is near
// it, and a note once it is done saying where to go next. Both sit top left, under the pause
// button, the counters and the countdown: the middle of the view is where the guidance arrow
// over the car and the goal itself show, from the start of the approach to the stop.
RectLayout stop_place(float height) { return at({0.0f, 0.0f}, {22.0f, 156.0f}, {380.0f, height}); }

void add_stop_cues(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv, int number,
                   const MissionLevel& row) {
  GameObject& hud = gm.hud_Canvas.get();
  const std::string suffix = number == 1 ? std::string() : std::to_string(number);
  if (!row.stop_title.empty()) {
    // 380 wide: at 4:3 it ends short of the arrow in the middle; the hint takes two lines.
    Image& back = ui_image(engine, hud, "StopHere" + suffix, stop_place(112.0f), stop_banner);
    ui_text(engine, back.object(), "Title", row.stop_title, at({0.5f, 0.0f}, {0.0f, 6.0f}, {360.0f, 44.0f}), 38.0f,
            palette::text, TextAlign::center, true);
    ui_text(engine, back.object(), "Hint", row.stop_hint, at({0.5f, 1.0f}, {0.0f, -8.0f}, {360.0f, 56.0f}), 22.0f,
            palette::text, TextAlign::center);
    back.object().set_active(false);
    StopCue& cue = lv.root->add<StopCue>();
    cue.spot = lv.start;
    cue.player = refs.player;
    cue.cue = &back.object();
    cue.radius = row.stop_seen_from;
  }
  if (!row.stop_done.empty()) {
    // A long note takes two lines.
    Image& back = ui_image(engine, hud, "StopDone" + suffix, stop_place(76.0f), done_banner);
    ui_text(engine, back.object(), "Text", row.stop_done, fill(8.0f), 24.0f, palette::text, TextAlign::center, true);
    back.object().set_active(false);
    StopNote& note = lv.root->add<StopNote>();
    note.spot = lv.start;
    note.note = &back.object();
  }
}

// The crash site's gate and column stay out of the pickup cutscene's shots, which hide the HUD.
void hide_marks_in_cutscene(GameManager& gm, const LevelParts& lv) {
  ShowWhile& marks = lv.start->add<ShowWhile>();
  marks.shown = lv.start->child("Markers");
  marks.source = &gm.hud_Canvas.get();
}

// ---- the levels ----

void bus_stop(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv) {
  const CityPlace stop = city_place("bus_stop");
  level8script& boarding = lv.start->add<level8script>();
  boarding.EndPoint = lv.end;
  boarding.StartPoint = lv.start;
  boarding.mobiledrag = refs.car_controls;
  for (int i = 0; i < 3; ++i) {
    GameObject& man = engine.create("Passenger " + std::to_string(i + 1), lv.root);
    man.set_position(beside(stop, -2.0f + 2.0f * static_cast<float>(i), 5.5f) + glm::vec3(0.0f, 0.9f, 0.0f));
    man.add<MeshRenderer>(MeshDesc{MeshKind::person, {0.5f, 1.8f, 0.35f}}, look::passenger);
    man.add<Rigidbody>(RigidbodyDef{.kinematic = true});
    man.add<BoxCollider>(glm::vec3(0.5f, 1.8f, 0.5f)).is_trigger = true;
    Animator& walk = man.add<Animator>();
    walk.set_enabled(false);
    man.add<fallow>().set_enabled(false);
    boarding.man.emplace_back(&man);
  }
  // Passengers walk to the door of whichever car is the bus.
  for (const Ref<GameObject>& car : gm.Cars) {
    GameObject& door = engine.create("HandleTrigger", car.get_if());
    door.tag = "HandleTrigger";
    door.local_position = {1.4f, 0.2f, 0.5f};
    door.add<BoxCollider>(glm::vec3(0.8f, 2.0f, 1.6f)).is_trigger = true;
  }
  add_water(engine, *lv.root);
}

// The race plate top left, with the counters: the player's place and the gap along the route.
void add_race_plate(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv,
                    const std::vector<GameObject*>& rivals) {
  GameObject& counters = *gm.hud_Canvas->child("Counters");
  // 236 wide: at 4:3 the counters end before the level badge.
  GameObject& panel = ui_group(engine, counters, "RacePlate " + lv.root->name, at({0.0f, 0.0f}, {0.0f, 0.0f}, {236.0f, 80.0f}));
  Image& plate = ui_image(engine, panel, "Plate", fill(), palette::bar);
  RacePlate& race_plate = lv.root->add<RacePlate>();
  race_plate.place = &ui_text(engine, plate.object(), "Place", "1st / 2", at({0.0f, 0.0f}, {12.0f, 4.0f}, {116.0f, 40.0f}),
                              30.0f, palette::gold, TextAlign::left, true);
  ui_text(engine, plate.object(), "ToGoCaption", "TO FINISH", at({1.0f, 0.0f}, {-10.0f, 6.0f}, {96.0f, 16.0f}), 13.0f,
          palette::text_dim, TextAlign::right, true);
  race_plate.to_go = &ui_text(engine, plate.object(), "ToGo", "", at({1.0f, 0.0f}, {-10.0f, 22.0f}, {96.0f, 24.0f}), 20.0f,
                              palette::text, TextAlign::right, true);
  race_plate.gap = &ui_text(engine, plate.object(), "Gap", "", at({0.0f, 1.0f}, {12.0f, -6.0f}, {212.0f, 26.0f}), 18.0f,
                            palette::text, TextAlign::left, true);
  race_plate.player = refs.player;
  race_plate.finish = lv.end;
  for (GameObject* r : rivals) race_plate.rivals.emplace_back(r);
  race_plate.plate = &panel;
  panel.set_active(false);
}

// The start's count and "GO!": big, on a canvas of the level's own that shows over the start
// cutscene as well as over the HUD (under the panels). The count mid-screen over the cutscene's
// shot; "GO!" low, over the player's own car, so the guidance arrow above it still says where
// the race goes the moment it starts.
void add_start_cue(Engine& engine, const MissionSceneRefs& refs, const LevelParts& lv, const std::vector<GameObject*>& rivals,
                   GameObject* cutscene, float cutscene_seconds) {
  GameObject& canvas = add_canvas(engine, "StartCue", 7, lv.root);
  GameObject& panel = ui_group(engine, canvas, "Cue", centered({0.0f, -70.0f}, {520.0f, 220.0f}));
  GameObject& go_panel = ui_group(engine, canvas, "Go", centered({0.0f, 150.0f}, {520.0f, 180.0f}));
  RaceStartCue& cue = lv.root->add<RaceStartCue>();
  cue.label = &ui_text(engine, panel, "Label", "", fill(), 170.0f, palette::gold, TextAlign::center, true);
  cue.panel = &panel;
  cue.go_label = &ui_text(engine, go_panel, "Label", "", fill(), 150.0f, palette::gold, TextAlign::center, true);
  cue.go_panel = &go_panel;
  go_panel.set_active(false);
  cue.player = refs.player->get<VehicleController>();
  cue.cutscene = cutscene;
  cue.cutscene_seconds = cutscene_seconds;
  for (GameObject* r : rivals) cue.rivals.emplace_back(r);
  panel.set_active(false);
}

void race(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv) {
  const CityPlace start = city_place("race_start");
  const CityPlace finish = city_place("race_finish");
  // In the player's lane, a little past the start line: beside it was the oncoming lane, which
  // the rival then drove until its path found its own side.
  const glm::vec3 grid = beside(start, 10.0f, 0.0f);
  GameObject& rival = driven_car(engine, *lv.root, "Rival", "Enemy", grid, start.yaw_degrees, look::rival,
                                 road_path(grid, finish.position), 8.0f);
  level04& line = lv.start->add<level04>();
  line.EndPoint = lv.end;
  line.StartPoint = lv.start;
  line.Enemy = &rival;
  lv.end->add<endpointLevel04>().gm = &gm;
  add_race_plate(engine, gm, refs, lv, {&rival});
  add_start_cue(engine, refs, lv, {&rival}, nullptr, 0.0f);
}

void gate(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv) {
  const CityPlace at = city_place("depot_gate");
  constexpr float opening = 2.5f;
  GameObject& post = engine.create("GateBoom", lv.root);
  post.set_position(beside(at, 6.0f, 0.0f) + glm::vec3(0.0f, 1.0f, 0.0f));
  post.set_euler({0.0f, at.yaw_degrees + 90.0f, 0.0f});
  GameObject& arm = engine.create("Arm", &post);
  arm.add<MeshRenderer>(MeshDesc{MeshKind::box, {7.0f, 0.25f, 0.25f}}, look::boom);
  Animator& lift = post.add<Animator>();
  const glm::vec3 p = post.local_position;
  const glm::vec3 e = post.euler();  // at the top level, local is world
  lift.clips.push_back({"open", opening, {{0.0f, p, e}, {opening, p, e + glm::vec3(0.0f, 0.0f, 80.0f)}}, false});
  lift.play_on_start = "open";
  lift.set_enabled(false);
  Level3& depot = lv.start->add<Level3>();
  depot.EndPoint = lv.end;
  depot.StartPoint = lv.start;
  depot.anim = timed_clip("open", opening);
  depot.anima = &lift;
  // The gate camera on the end point: its cutscene hands the car back once the yard is shown.
  GameObject& cut = engine.create("GateCut", lv.end);
  Cutscen& shot = cut.add<Cutscen>();
  shot.Cutscens = &cut;
  shot.Player = refs.player;
  shot.Playercam = refs.player_cam;
  shot.controle = refs.car_controls;
  shot.anim = timed_clip("yard", 1.5f);
  shot.gm = &gm;
  GameObject& cam = engine.create("GateCam", &cut);
  cam.set_position(beside(at, -6.0f, 8.0f) + glm::vec3(0.0f, 6.0f, 0.0f));
  Camera& view = cam.add<Camera>();
  view.depth = 1;
  cam.add<KeepInView>().target = &post;
  add_water(engine, *lv.root);
}

// Which cars to watch: a red chevron over the roof, high enough to show over the traffic
// between, and a flat red arrow overhead for the minimap's camera: high enough to stay above
// the chase view within the follow level's 50 m leash, low enough that the map's perspective
// leaves it over its car.
void mark_car(Engine& engine, GameObject& car, const std::string& name) {
  GameObject& chevron = engine.create(name + "Marker", &car);
  chevron.local_position = {0.0f, 4.4f, 0.0f};
  chevron.set_local_euler({90.0f, 0.0f, 0.0f});  // tip down, face to the chase camera
  chevron.add<MeshRenderer>(MeshDesc{MeshKind::arrow, {2.8f, 0.5f, 3.0f}}, look::suspect_mark).cast_shadows = false;
  GameObject& map_mark = engine.create(name + "MapMarker", &car);
  map_mark.local_position = {0.0f, 22.0f, 0.0f};
  map_mark.add<MeshRenderer>(MeshDesc{MeshKind::arrow, {5.0f, 0.2f, 6.5f}}, look::suspect_mark).cast_shadows = false;
}

void prisoner(Engine& engine, GameManager& gm, const LevelParts& lv) {
  // The accomplice drives from the east side of the city to the court: about 300 m to the
  // player's 180, under a minute at its pace, so a first try that keeps going wins and one that
  // dawdles does not.
  const CityPlace court = city_place("court");
  const CityPlace from = city_place("accomplice_start");
  GameObject& car = driven_car(engine, *lv.root, "Accomplice", "Vehicle", from.position, from.yaw_degrees, look::accomplice,
                               road_path(from.position, court.position), 7.0f);
  car.get<BoxCollider>()->is_trigger = false;
  car.add<prisonerend>().gm = &gm;
  OpponentStarter& starter = lv.root->add<OpponentStarter>();
  starter.gm = &gm;
  starter.vehicles.emplace_back(&car);
  // The car racing the player to the court, marked in the city and on the map, and how far it
  // still has to go there, beside the player's own distance under the map.
  mark_car(engine, car, "Accomplice");
  GameObject& counters = *gm.hud_Canvas->child("Counters");
  GameObject& panel = ui_group(engine, counters, "Accomplice", at({0.0f, 0.0f}, {0.0f, 0.0f}, {236.0f, 76.0f}));
  Image& plate = ui_image(engine, panel, "Plate", fill(), palette::bar);
  ui_text(engine, plate.object(), "Caption", "ACCOMPLICE TO COURT", at({0.0f, 0.0f}, {12.0f, 6.0f}, {212.0f, 24.0f}), 17.0f,
          palette::text_dim, TextAlign::left, true);
  RivalDistance& left = lv.root->add<RivalDistance>();
  left.label = &ui_text(engine, plate.object(), "Distance", "", at({0.0f, 1.0f}, {12.0f, -4.0f}, {212.0f, 40.0f}), 30.0f,
                        look::warning, TextAlign::left, true);
  left.rival = &car;
  left.goal = lv.start;
  left.plate = &panel;
  panel.set_active(false);
}

void chase(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv) {
  const CityPlace from = city_place("harbour");
  const CityPlace escape = city_place("chase_escape");
  const glm::vec3 lead = beside(from, 25.0f, 0.0f);
  GameObject& getaway = driven_car(engine, *lv.root, "Getaway", "ChaseCar", lead, from.yaw_degrees, look::getaway,
                                   detour(lead, {city_place("court").position}, escape.position), 0.0f);
  trigger_box(engine, *lv.root, "EscapeZone", "Enemy", escape.position + glm::vec3(0.0f, 1.5f, 0.0f), {8.0f, 3.0f, 8.0f});
  // Its damage bar: top left, with the counters.
  GameObject& counters = *gm.hud_Canvas->child("Counters");
  // 230 wide: at 4:3 the counters end before the level badge.
  GameObject& panel = ui_group(engine, counters, "Damage", at({0.0f, 0.0f}, {0.0f, 0.0f}, {230.0f, 40.0f}));
  Image& back = ui_image(engine, panel, "Track", fill(), palette::bar);
  Image& bar = ui_image(engine, back.object(), "Bar", fill(4.0f), palette::action, ImageStyle::flat);
  bar.fill_method = FillMethod::horizontal;
  ui_text(engine, back.object(), "Caption", "GETAWAY CAR", fill(), 20.0f, palette::text, TextAlign::center, true);
  panel.set_active(false);
  constexpr float getaway_speed = 9.0f;
  GetawayPace& pace = getaway.add<GetawayPace>();
  pace.follower = getaway.get<WaypointFollower>();
  pace.pace = getaway_speed;
  pace.chaser = refs.player;
  EnemyCatch& caught = getaway.add<EnemyCatch>();
  caught.FailPanel = gm.FailPanel;
  caught.imge = &bar;
  caught.abc = &panel;
  OpponentStarter& starter = lv.root->add<OpponentStarter>();
  starter.gm = &gm;
  starter.vehicles.emplace_back(&getaway);
  lv.start->set_active(false);  // the getaway car is the goal
}

void street_race(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv) {
  const CityPlace start = city_place("race_start");
  const CityPlace finish = city_place("race_finish");
  GameObject& holder = engine.create("RaceCutscene", lv.root);
  cutscene11& cs = holder.add<cutscene11>();
  GameObject& shot = engine.create("Shot", &holder);
  GameObject& cam = engine.create("StartCam", &shot);
  cam.set_position(beside(start, 18.0f, 4.0f) + glm::vec3(0.0f, 4.0f, 0.0f));
  Camera& view = cam.add<Camera>();
  view.depth = 1;
  GameObject& focus = engine.create("Focus", &shot);
  focus.set_position(start.position + glm::vec3(0.0f, 1.0f, 0.0f));
  cam.add<KeepInView>().target = &focus;
  AudioSource& roar = holder.add<AudioSource>();
  roar.clip = {"race_start", 2.0f};
  roar.play_on_awake = true;
  roar.set_enabled(false);
  cs.Cutscens = &shot;
  cs.Playercam = refs.player_cam;
  cs.controle = refs.car_controls;
  cs.anim = timed_clip("race_start", 3.0f);
  cs.gm = &gm;
  cs.abc = &roar;
  holder.set_active(false);
  std::vector<GameObject*> rivals;
  // A staggered grid ahead of the player's stop, all on the race's side of the road: one column
  // by the centre line, one by the kerb. The fastest starts in front, so nobody closes on a
  // car ahead; each merges into the lane over the first metres instead of swerving into it.
  for (int i = 0; i < 3; ++i) {
    const float ahead = 5.0f + 5.0f * static_cast<float>(i);
    const glm::vec3 grid = beside(start, ahead, i % 2 == 0 ? -1.6f : 1.6f);
    const std::vector<glm::vec3> path = road_path(beside(start, ahead + 12.0f, 0.0f), finish.position);
    rivals.push_back(&driven_car(engine, *lv.root, "Rival " + std::to_string(i + 1), "Enemy", grid, start.yaw_degrees,
                                 look::rival, path, 6.0f + 0.5f * static_cast<float>(i)));
    cs.enemy.emplace_back(rivals.back());
  }
  GameObject& barrier = engine.create("Barrier", lv.root);
  barrier.set_position(beside(start, 40.0f, -1.5f) + glm::vec3(0.0f, 0.6f, 0.0f));
  barrier.set_euler({0.0f, start.yaw_degrees, 0.0f});
  barrier.add<MeshRenderer>(MeshDesc{MeshKind::box, {9.0f, 1.2f, 0.4f}}, look::barrier);
  barrier.add<BoxCollider>(glm::vec3(9.0f, 1.2f, 0.4f));
  Level_11& line = lv.start->add<Level_11>();
  line.StartPoint = lv.start;
  line.cutscene = &holder;
  line.endPoint = lv.end;
  line.cubebarrer = &barrier;
  endPointLevel11& end = lv.end->add<endPointLevel11>();
  end.l11 = &cs;
  for (GameObject* r : rivals) end.enmy.emplace_back(r);
  add_race_plate(engine, gm, refs, lv, rivals);
  add_start_cue(engine, refs, lv, rivals, &holder, cs.anim.length);
}

void follow(Engine& engine, GameManager& gm, const MissionSceneRefs& refs, const LevelParts& lv) {
  const CityPlace start = city_place("fuel_station");
  const CityPlace hideout = city_place("hideout");
  Level13& trail = lv.start->add<Level13>();
  GameObject* suspects[2] = {};
  constexpr float spacing = 9.0f;
  for (int i = 0; i < 2; ++i) {
    const float ahead = spacing * static_cast<float>(i);
    const glm::vec3 lead = beside(start, 14.0f + ahead, 0.0f);
    suspects[i] = &driven_car(engine, *lv.root, "Suspect " + std::to_string(i + 1), "Enemy", lead, start.yaw_degrees,
                              look::suspect, road_path(lead, hideout.position), 8.0f);
    mark_car(engine, *suspects[i], "Suspect");
    // Suspects in traffic: they wait behind a car in their lane rather than drive through it, and
    // ease off as the player falls back towards the leash, so a car that boxed the player in at
    // the start is not the end. A player who stops still loses them: they never stop. Both ease
    // off at the same gap from the player, so the one behind never runs into the one ahead.
    GetawayPace& pace = suspects[i]->add<GetawayPace>();
    pace.follower = suspects[i]->get<WaypointFollower>();
    pace.pace = 8.0f;
    pace.chaser = refs.player;
    pace.near = 28.0f + ahead;
    pace.far = 46.0f + ahead;
    pace.far_pace = 3.0f;
    pace.chaser_share = 100.0f;  // the gap alone sets the pace, not the player's speed
  }
  trail.EndPoint = lv.end;
  trail.StartPoint = lv.start;
  trail.Enemy = suspects[0];
  trail.Enemy1 = suspects[1];
  distanceFail& leash = suspects[1]->add<distanceFail>();
  leash.object2 = suspects[1];
  leash.gm = &gm;
  leash.l13 = &trail;
  leash.set_enabled(false);
  endpointLevel13& end = lv.end->add<endpointLevel13>();
  end.gm = &gm;
  end.l13 = &trail;
  // How far ahead the leash's car is, top left with the counters, from the moment they set off.
  GameObject& counters = *gm.hud_Canvas->child("Counters");
  GameObject& panel = ui_group(engine, counters, "Leash", at({0.0f, 0.0f}, {0.0f, 0.0f}, {236.0f, 76.0f}));
  Image& plate = ui_image(engine, panel, "Plate", fill(), palette::bar);
  ui_text(engine, plate.object(), "Caption", "SUSPECTS - LOST AT 50 M", at({0.0f, 0.0f}, {12.0f, 6.0f}, {212.0f, 24.0f}), 15.0f,
          palette::text_dim, TextAlign::left, true);
  LeashDistance& gap = lv.root->add<LeashDistance>();
  gap.label = &ui_text(engine, plate.object(), "Distance", "", at({0.0f, 1.0f}, {12.0f, -4.0f}, {212.0f, 40.0f}), 30.0f,
                       palette::text, TextAlign::left, true);
  gap.calm = palette::text;
  gap.warning = look::warning;
  gap.limit = distanceFail::limit;
  gap.target = suspects[1];
  gap.player = refs.player;
  gap.plate = &panel;
  panel.set_active(false);
}

void rally(Engine& engine, GameManager& gm, const LevelParts& lv) {
  const CityPlace from = city_place("start_10");
  const CityPlace fuel = city_place("fuel_station");
  lv.start->set_active(false);  // the first gate is where the rally starts
  // Seven gates spread along the way to the fuel station.
  const std::vector<glm::vec3> path = road_path(from.position, fuel.position);
  std::vector<float> along(path.size(), 0.0f);
  for (std::size_t i = 1; i < path.size(); ++i) along[i] = along[i - 1] + glm::distance(path[i - 1], path[i]);
  GameObject& counters = *gm.hud_Canvas->child("Counters");
  // The shared counter reads the gates after the one ahead (6 of 7 at the start), so it is shown
  // as what it is: the next gate, then that many more.
  GameObject& display = ui_group(engine, counters, "Checkpoints", at({0.0f, 0.0f}, {0.0f, 0.0f}, {230.0f, 76.0f}));
  Image& plate = ui_image(engine, display, "Plate", fill(), palette::bar);
  ui_text(engine, plate.object(), "Caption", "NEXT GATE, THEN", at({0.0f, 0.0f}, {14.0f, 6.0f}, {210.0f, 26.0f}), 19.0f,
          palette::text_dim, TextAlign::left, true);
  Text& label = ui_text(engine, plate.object(), "Count", "6", at({0.0f, 1.0f}, {14.0f, -4.0f}, {44.0f, 44.0f}), 38.0f,
                        palette::gold, TextAlign::left, true);
  ui_text(engine, plate.object(), "More", "MORE", at({0.0f, 1.0f}, {62.0f, -10.0f}, {120.0f, 30.0f}), 21.0f, palette::text,
          TextAlign::left, true);
  display.set_active(false);
  constexpr int gate_count = 7;
  // A gate at a corner hides the turn: the arrow leads straight at it, and only once it is passed
  // does it swing round the corner, too late at rally speed. So none stands within `clearance` of
  // one; a gate that would is moved on past it, where the arrow shows the turn on the way to it.
  constexpr float clearance = 25.0f;
  // A junction's turn is a short arc of points: the way in and out over a few metres each side.
  auto point_at = [&](float d) {
    std::size_t k = 1;
    while (k + 1 < path.size() && along[k] < d) ++k;
    const float t = std::clamp((d - along[k - 1]) / std::max(along[k] - along[k - 1], 0.01f), 0.0f, 1.0f);
    return glm::mix(path[k - 1], path[k], t);
  };
  constexpr float arm = 8.0f;
  std::vector<float> corners;
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    const glm::vec3 in = path[i] - point_at(along[i] - arm), out = point_at(along[i] + arm) - path[i];
    if (glm::length(in) < 0.1f || glm::length(out) < 0.1f) continue;
    if (glm::dot(glm::normalize(in), glm::normalize(out)) < std::cos(glm::radians(35.0f))) corners.push_back(along[i]);
  }
  std::vector<GameObject*> gates;
  for (int g = 0; g < gate_count; ++g) {
    float want = along.back() * (static_cast<float>(g) + 0.6f) / static_cast<float>(gate_count);
    for (const float corner : corners)
      if (std::abs(want - corner) < clearance) want = std::min(corner + clearance, along.back());
    std::size_t k = 1;
    while (k + 1 < path.size() && along[k] < want) ++k;
    const glm::vec3 dir = glm::normalize(path[k] - path[k - 1] + glm::vec3(0.0f, 0.0f, 1e-4f));
    const float t = std::clamp((want - along[k - 1]) / std::max(along[k] - along[k - 1], 0.01f), 0.0f, 1.0f);
    const glm::vec3 at_point = glm::mix(path[k - 1], path[k], t);
    GameObject& gate_obj = engine.create("Gate " + std::to_string(g + 1), lv.root);
    gate_obj.tag = "Gate";  // what the guidance leads to
    gate_obj.set_position(at_point);
    gate_obj.set_euler({0.0f, heading_degrees_of(dir), 0.0f});
    gate_obj.add<BoxCollider>(glm::vec3(9.0f, 4.0f, 2.0f), glm::vec3(0.0f, 2.0f, 0.0f)).is_trigger = true;
    for (int side = -1; side <= 1; side += 2) {
      GameObject& post = engine.create(side < 0 ? "Left" : "Right", &gate_obj);
      post.local_position = {4.5f * static_cast<float>(side), 2.0f, 0.0f};
      post.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.5f, 4.0f, 0.5f}}, look::gate_ring);
    }
    GameObject& top = engine.create("Top", &gate_obj);
    top.local_position = {0.0f, 4.2f, 0.0f};
    top.add<MeshRenderer>(MeshDesc{MeshKind::box, {9.5f, 0.5f, 0.5f}}, look::gate_ring);
    gates.push_back(&gate_obj);
  }
  for (int g = 0; g < gate_count; ++g) {
    GameObject& gate_obj = *gates[static_cast<std::size_t>(g)];
    checkpoints& cp = gate_obj.add<checkpoints>();
    cp.nextopen = g + 1 < gate_count ? gates[static_cast<std::size_t>(g + 1)] : lv.end;
    cp.checkpoint_text = &display;
    cp.text = &label;
    AudioSource& chime = gate_obj.add<AudioSource>();
    chime.clip = {"checkpoint", 0.6f};
    cp.source = &chime;
    if (g > 0) gate_obj.set_active(false);
  }
  // The fill zone on the end point, with its gauge beside the counters.
  GameObject& gauge_panel = ui_group(engine, *gm.hud_Canvas, "FuelGauge", at({0.5f, 1.0f}, {0.0f, -150.0f}, {420.0f, 44.0f}));
  Image& back = ui_image(engine, gauge_panel, "Track", fill(), palette::bar);
  Image& gauge = ui_image(engine, back.object(), "Bar", fill(4.0f), palette::go, ImageStyle::flat);
  gauge.fill_method = FillMethod::horizontal;
  gauge.set_fill_amount(0.0f);
  ui_text(engine, back.object(), "Caption", "FUEL", fill(), 22.0f, palette::text, TextAlign::center, true);
  gauge_panel.set_active(false);
  gasfill& zone = lv.end->add<gasfill>();
  zone.img = &gauge;
  zone.game = &gauge_panel;
}


void firefighting(Engine& engine, GameManager& gm, const LevelParts& lv) {
  const CityPlace site = city_place("fire_site");
  // A car has crashed into a shopfront on the right of the stop and both burn. It is one fire:
  // its volume holds the shop and the wreck, its three flames burn in both, and water on either
  // shrinks them all. The wreck's own volume (the second target) lies inside it, so water that
  // reaches the wreck has reached the fire too: the level never ends while a flame still burns.
  GameObject& fire = engine.create("Fire", lv.root);
  fire.tag = "Fire";
  fire.set_position(beside(site, 3.5f, 7.25f) + glm::vec3(0.0f, 2.5f, 0.0f));
  fire.set_euler({0.0f, site.yaw_degrees, 0.0f});
  // From well behind the stop, so the hose's first aim (to the right) meets it wherever in the
  // stop's volume the car came to rest.
  fire.add<BoxCollider>(glm::vec3(9.5f, 6.0f, 21.0f)).is_trigger = true;
  // In the fire's frame: x to the right of the stop, z ahead of it.
  const glm::vec3 shop{1.0f, -2.5f, -1.5f};
  const glm::vec3 wreck_at{-2.75f, -2.5f, 7.5f};
  const glm::vec3 flame_at[3] = {shop + glm::vec3(-0.25f, 1.0f, -2.0f), shop + glm::vec3(0.25f, 0.0f, 2.0f),
                                 wreck_at + glm::vec3(0.0f, 1.2f, 0.0f)};
  ParticleSystem* flames[3] = {};
  for (int i = 0; i < 3; ++i) {
    GameObject& f = engine.create("Flames " + std::to_string(i + 1), &fire);
    f.local_position = flame_at[i];
    ParticleSystem& p = f.add<ParticleSystem>();
    p.effect = ParticleKind::fire;
    p.max_particles = 300;  // one fewer for each step of water: it lasts past the 5 s it takes
    p.rate = 70.0f;
    p.size = 1.4f;
    p.speed = 3.0f;
    p.play_on_awake = true;
    flames[i] = &p;
  }
  GameObject& embers = engine.create("Embers", &fire);
  embers.local_position = shop;
  embers.add<Rigidbody>(RigidbodyDef{.kinematic = true});
  embers.add<BoxCollider>(glm::vec3(1.0f));
  embers.add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 0.5f, 1.0f}}, Material{.color = {0.3f, 0.1f, 0.05f, 1.0f}, .emission = 0.5f});

  GameObject& wreck = engine.create("BurningCar", &fire);
  wreck.local_position = wreck_at + glm::vec3(0.0f, 2.5f, 0.0f);
  wreck.add<BoxCollider>(glm::vec3(3.5f, 5.0f, 6.0f)).is_trigger = true;
  GameObject& shell = engine.create("Shell", &wreck);
  shell.local_position = {0.0f, -1.9f, 0.0f};
  shell.set_local_euler({0.0f, 25.0f, 0.0f});  // nose into the shopfront
  shell.add<MeshRenderer>(MeshDesc{MeshKind::car_body, {1.9f, 1.2f, 4.4f}}, Material{.color = {0.16f, 0.13f, 0.12f, 1.0f}});
  shell.add<BoxCollider>(glm::vec3(1.9f, 1.2f, 4.4f));

  // The water: a jet collider that the hose in use carries along its nozzle.
  GameObject& jet = engine.create("WaterJet", lv.root);
  jet.tag = "WaterPipe";
  jet.add<Rigidbody>(RigidbodyDef{.kinematic = true});
  jet.add<BoxCollider>(glm::vec3(1.2f, 1.2f, 16.0f), glm::vec3(0.0f, 0.0f, 8.0f)).is_trigger = true;
  ParticleSystem& water = jet.add<ParticleSystem>();
  water.effect = ParticleKind::water_jet;
  water.rate = 120.0f;
  water.size = 0.35f;
  water.speed = 16.0f;
  water.color = {0.75f, 0.88f, 1.0f, 0.9f};
  jet.set_active(false);

  Level9& stop = lv.end->add<Level9>();
  stop.gm = &gm;
  stop.carControls = gm.drive_Canvas->child("Controls");
  stop.stratpoint = lv.end;
  // A control set for each car: hose 1 is car 2's, hose 3 car 0's.
  for (int set = 0; set < 3; ++set) {
    const int car = 2 - set;
    GameObject& roof = *gm.Cars[static_cast<std::size_t>(car)];
    GameObject& nozzle = engine.create("Hose", &roof);
    nozzle.local_position = {0.0f, 2.0f, 0.4f};
    GameObject& barrel = engine.create("Barrel", &nozzle);
    barrel.local_position = {0.0f, 0.0f, 0.6f};
    barrel.set_local_euler({90.0f, 0.0f, 0.0f});
    barrel.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {0.25f, 1.4f, 0.25f}}, Material{{0.75f, 0.75f, 0.78f, 1.0f}});
    nozzle.set_active(false);
    GameObject& panel = ui_group(engine, *gm.hud_Canvas, "HoseControls " + std::to_string(set + 1),
                                 at({0.0f, 1.0f}, {30.0f, -30.0f}, {440.0f, 270.0f}));
    HoseControls& hose = panel.add<HoseControls>();
    hose.nozzle = &nozzle;
    hose.jet = &jet;
    hose.water = &water;
    const glm::vec2 pad{150.0f, 150.0f};
    ui_button(engine, panel, "Up", "UP", at({0.0f, 0.0f}, {pad.x - 60.0f, 0.0f}, {120.0f, 80.0f}), hose, "aim_up", {}, palette::neutral);
    ui_button(engine, panel, "Down", "DOWN", at({0.0f, 0.0f}, {pad.x - 60.0f, 180.0f}, {120.0f, 80.0f}), hose, "aim_down", {}, palette::neutral);
    ui_button(engine, panel, "Left", "LEFT", at({0.0f, 0.0f}, {0.0f, 90.0f}, {110.0f, 80.0f}), hose, "aim_left", {}, palette::neutral);
    ui_button(engine, panel, "Right", "RIGHT", at({0.0f, 0.0f}, {180.0f, 90.0f}, {110.0f, 80.0f}), hose, "aim_right", {}, palette::neutral);
    hose.spray_button = &ui_button(engine, panel, "Spray", "SPRAY", at({1.0f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}), hose, "spray", {},
                                   palette::action);
    // The keys are not the driving ones any more: say so, above the buttons.
    Image& keys = ui_image(engine, panel, "KeyHint", at({0.0f, 0.0f}, {0.0f, -52.0f}, {440.0f, 42.0f}), palette::bar);
    ui_text(engine, keys.object(), "KeyHintText", "ARROW KEYS AIM  -  SPACE: WATER ON/OFF", fill(), 20.0f, palette::text,
            TextAlign::center, true);
    panel.set_active(false);
    (set == 0 ? stop.firecontrol1 : set == 1 ? stop.firecontrol2 : stop.firecontrol3) = &panel;
  }

  // At the hose the fire burns on the car's right, behind the horn and zoom buttons: they step
  // aside while the driving controls are away.
  for (const char* path : {"Horn", "Minimap/Zoom"})
    if (GameObject* button = gm.hud_Canvas->child(path)) {
      ShowWhile& aside = lv.root->add<ShowWhile>();
      aside.shown = button;
      aside.source = gm.drive_Canvas->child("Controls");
    }

  FireFighter& ff = fire.add<FireFighter>();
  ff.p = flames[0];
  ff.p1 = flames[1];
  ff.p2 = flames[2];
  ff.water = &water;
  ff.gm = &gm;
  ff.pipe = &jet;
  ff.lv = &stop;
  level12& second = wreck.add<level12>();
  second.water = &water;
  second.gm = &gm;
  second.pipe = &jet;
  second.lv = &stop;
}

}  // namespace

void build_mission_objectives(Engine& engine, GameManager& gm, const MissionSceneRefs& refs) {
  const auto& levels = mission_levels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    const LevelParts lv = parts_of(gm, number);
    switch (levels[i].kind) {
      case MissionKind::pickup_scene:
        add_countdown(engine, gm, *lv.root, ambulance_timer);
        hide_marks_in_cutscene(gm, lv);
        break;
      case MissionKind::bus_stop: bus_stop(engine, gm, refs, lv); break;
      case MissionKind::race: race(engine, gm, refs, lv); break;
      case MissionKind::gate: gate(engine, gm, refs, lv); break;
      case MissionKind::prisoner: prisoner(engine, gm, lv); break;
      case MissionKind::chase: chase(engine, gm, refs, lv); break;
      case MissionKind::street_race: street_race(engine, gm, refs, lv); break;
      case MissionKind::follow: follow(engine, gm, refs, lv); break;
      case MissionKind::rally:
        rally(engine, gm, lv);
        add_countdown(engine, gm, *lv.root, rally_timer);
        break;
      case MissionKind::firefighting:
        firefighting(engine, gm, lv);
        add_countdown(engine, gm, *lv.root, fire_timer);
        break;
      case MissionKind::drive: break;
    }
    add_stop_cues(engine, gm, refs, lv, number, levels[i]);
  }
}

}  // namespace rc
