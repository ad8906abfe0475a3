// People: walkers going round the blocks on the pavements, zones at the crossings and some shop
// fronts that stop whoever walks in, a few props, and the distance switches that keep far
// people and props asleep.
//
// A walker is a root that its follower moves along the pavement, and under it the body: the
// "Man" collider with a light dynamic body (so a hit throws it), the walk and fall clips, the
// hit script and a follower of its own for the hit to stop. A zone stops the root's follower.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/city.hpp"
#include "content/world_parts.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render.hpp"
#include "game/world/CivilHit.hpp"
#include "game/world/Object_ON_OFF.hpp"
#include "game/world/destroyman.hpp"
#include "game/world/finddistance.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

namespace {

constexpr glm::vec3 person_size{0.5f, 1.75f, 0.35f};
constexpr int people_wanted = 150;
constexpr float walk_speed = 1.3f;
constexpr int zone_every_nth_shop = 6;

constexpr glm::vec4 clothes[] = {{0.75f, 0.22f, 0.20f, 1.0f}, {0.20f, 0.35f, 0.70f, 1.0f}, {0.85f, 0.80f, 0.65f, 1.0f},
                                 {0.25f, 0.55f, 0.35f, 1.0f}, {0.55f, 0.30f, 0.60f, 1.0f}, {0.90f, 0.60f, 0.15f, 1.0f},
                                 {0.30f, 0.30f, 0.33f, 1.0f}};

glm::vec3 point_along(const std::vector<glm::vec3>& loop, float along, int& next) {
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 a = loop[i];
    const glm::vec3 b = loop[(i + 1) % n];
    const float len = glm::length(b - a);
    if (along <= len && len > 0.0f) {
      next = static_cast<int>((i + 1) % n);
      return a + (b - a) * (along / len);
    }
    along -= len;
  }
  next = 1 % static_cast<int>(n);
  return loop[0];
}

float loop_length(const std::vector<glm::vec3>& loop) {
  float total = 0.0f;
  for (std::size_t i = 0; i < loop.size(); ++i) total += glm::length(loop[(i + 1) % loop.size()] - loop[i]);
  return total;
}

GameObject& walker(Engine& engine, GameObject& parent, int number, const std::vector<glm::vec3>& loop, float along) {
  int next = 0;
  const glm::vec3 at = point_along(loop, along, next);
  GameObject& root = engine.create("Pedestrian " + std::to_string(number), &parent);
  root.set_position(at);
  const glm::vec3 d = loop[static_cast<std::size_t>(next)] - at;
  root.set_euler({0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f});
  WaypointFollower& walk = root.add<WaypointFollower>();
  walk.points = loop;
  walk.current = next;
  walk.speed = walk_speed * (0.85f + 0.05f * static_cast<float>(number % 6));
  walk.turn_rate = 240.0f;

  GameObject& body = engine.create("Body", &root);
  body.tag = "Man";
  body.local_position = {0.0f, person_size.y * 0.5f + 0.02f, 0.0f};
  body.add<MeshRenderer>(MeshDesc{MeshKind::person, person_size, number % 2},
                         Material{.color = clothes[static_cast<std::size_t>(number) % std::size(clothes)]});
  body.add<BoxCollider>(person_size);
  // Light, so the car's hit throws it; free to tip over but not to spin on the spot.
  body.add<Rigidbody>(RigidbodyDef{.mass = 2.5f, .angular_drag = 0.5f, .constraints = freeze_rotation_y});
  Animator& anim = body.add<Animator>();
  anim.clips.push_back({.name = "walk", .length = 1.0f, .keys = {}, .loop = true});
  anim.play_on_start = "walk";
  body.add<WaypointFollower>();  // no path of its own: the root walks
  AudioSource& thud = body.add<AudioSource>();
  thud.clip = {"hit", 0.6f};
  thud.spatial = true;
  destroyman& hit = body.add<destroyman>();
  hit.hitsound = &thud;
  hit.anim2 = AnimationClip{.name = "fall", .length = 1.2f, .keys = {}, .loop = false};
  return root;
}

// A zone on the ground that stops walkers: a trigger the traffic sensors never see.
void civil_zone(Engine& engine, GameObject& parent, const std::string& name, const CityPlace& place, glm::vec3 size,
                AudioSource& sound) {
  GameObject& z = engine.create(name, &parent);
  z.set_position(place.position);
  z.set_euler({0.0f, place.yaw_degrees, 0.0f});
  z.add<BoxCollider>(size, glm::vec3(0.0f, size.y * 0.5f, 0.0f)).is_trigger = true;
  z.add<CivilHit>().hitsound = &sound;
}

}  // namespace

std::vector<GameObject*> build_world_people(Engine& engine) {
  std::vector<GameObject*> people;
  const auto walkways = city_walkways();
  float total = 0.0f;
  for (const auto& w : walkways) total += loop_length(w);
  if (walkways.empty() || total <= 0.0f) return people;

  GameObject& root = engine.create("People");
  int number = 0;
  for (const auto& loop : walkways) {
    if (loop.size() < 2) continue;
    const float len = loop_length(loop);
    const int count = std::max(1, static_cast<int>(std::ceil(static_cast<float>(people_wanted) * len / total)));
    for (int i = 0; i < count; ++i)
      people.push_back(&walker(engine, root, ++number, loop, len * (static_cast<float>(i) + 0.37f) / static_cast<float>(count)));
  }

  GameObject& zones = engine.create("CivilZones", &root);
  AudioSource& whistle = zones.add<AudioSource>();
  whistle.clip = {"whistle", 0.8f};
  int k = 0;
  for (const CityPlace& c : city_crossings()) civil_zone(engine, zones, "Crossing " + std::to_string(++k), c, {6.0f, 2.5f, 14.0f}, whistle);
  k = 0;
  for (const CityPlace& s : city_shop_fronts())
    if (k++ % zone_every_nth_shop == 0) civil_zone(engine, zones, "ShopFront " + std::to_string(k), s, {2.5f, 2.5f, 2.5f}, whistle);

  // Far people sleep; each switch sits outside what it switches, since a sleeping object's
  // scripts stop.
  GameObject& switches = engine.create("PeopleSwitches", &root);
  for (GameObject* p : people) switches.add<finddistance>().man = p;

  // Bins before the shops, woken within 40 m.
  GameObject& props = engine.create("StreetProps", &root);
  GameObject& prop_switches = engine.create("PropSwitches", &root);
  k = 0;
  for (const CityPlace& s : city_shop_fronts()) {
    if (k++ % 2 != 1) continue;
    GameObject& bin = engine.create("Bin " + std::to_string(k), &props);
    const float yaw = glm::radians(s.yaw_degrees);
    bin.set_position(s.position + glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw)) * 2.2f + glm::vec3(0.0f, 0.45f, 0.0f));
    bin.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {0.55f, 0.9f, 0.55f}}, Material{.color = {0.18f, 0.32f, 0.22f, 1.0f}});
    prop_switches.add<Object_ON_OFF>().myBody = &bin;
  }
  return people;
}

}  // namespace rc
