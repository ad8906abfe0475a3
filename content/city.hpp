#pragma once
// The city of the mission scene: one street grid inside a ring road, about 600 x 600 m, closed by
// walls and hills on three sides and the harbour's water on the south. Its roads are data the
// traffic, guidance and route planner read; its places are where levels put their objects.
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "packages/roads/road_network.hpp"
#include "packages/vehicle/camera_clearance.hpp"

namespace rc {

class Engine;

// The city's roads; built once, shared by every scene that has the city.
const RoadNetwork& city_roads();

struct CityPlace {
  glm::vec3 position{0.0f};
  float yaw_degrees = 0.0f;  // about world up: 0 along +z, 90 along +x
};

// A named place: landmarks ("hospital", "fire_station", "bus_station", "bus_stop", "court",
// "prison", "race_start", "race_finish", "harbour", "fuel_station", "depot", "depot_gate",
// "crash_site", "hideout", "chase_escape", "fire_site") and the level starts "start_1" ...
// "start_10". Road places lie on a lane, facing along it, with the landmark on the right; the
// depot's two lie in its gateway and its yard, "harbour_water" on the water off the quay. An unknown name throws std::invalid_argument
// naming it and the known ones.
CityPlace city_place(std::string_view name);
std::vector<std::string_view> city_place_names();

// The harbour's open water south of the quay: a box from the floor to the surface, for the
// levels' water triggers.
struct CityBox {
  glm::vec3 centre{0.0f};
  glm::vec3 size{0.0f};
};
CityBox city_water();

// Where people walk: one closed loop round each block along its pavement, clockwise seen from
// above, 1.7 m in from the kerb (clear of the lamps at the kerb and the trees further in).
std::vector<std::vector<glm::vec3>> city_walkways();
// The zebra crossings at the junctions inside the ring: centre on the road, facing across it.
std::vector<CityPlace> city_crossings();
// Shop fronts of the mid-rise blocks: on the pavement before each shop window, facing the street.
std::vector<CityPlace> city_shop_fronts();

// Every static object of the city, under one root object "City" (which also carries the road
// map the autopilot and the fall-out recovery read). Gives back the props that hide the road
// from above without a collision of their own, for the player's camera.
std::shared_ptr<const std::vector<ViewBlock>> build_city(Engine& engine);

}  // namespace rc
