// The city's named places. A road place is a point on the lane from one grid node to the next,
// so it faces along the traffic with the landmark's block on its right.
#include <stdexcept>
#include <string>

#include "content/city.hpp"
#include "content/city_parts.hpp"

namespace rc {

namespace {

struct LanePlace {
  std::string_view name;
  int from_x, from_z, to_x, to_z;  // grid nodes
  float fraction;                  // of the lane's length from its start
};

// Landmarks first, then one start for each mission level, a short drive before the level's
// first objective (level 3 the fire station, 7 the harbour, 8 the race start, 9 the fuel
// station, 10 the race finish); level 6 comes to the court from the west, so the way on to the
// prison lies ahead once the prisoner is on board.
constexpr LanePlace lane_places[] = {
    {"hospital", 4, 5, 5, 5, 0.5f},      {"fire_station", 2, 4, 2, 3, 0.5f}, {"bus_station", 0, 2, 1, 2, 0.55f},
    {"bus_stop", 3, 1, 3, 2, 0.6f},      {"court", 3, 4, 2, 4, 0.5f},        {"prison", 5, 1, 6, 1, 0.5f},
    {"race_start", 0, 6, 1, 6, 0.3f},    {"race_finish", 6, 5, 6, 4, 0.5f},  {"harbour", 2, 0, 3, 0, 0.5f},
    {"fuel_station", 4, 1, 4, 2, 0.5f},  {"crash_site", 3, 3, 3, 4, 0.5f},   {"hideout", 6, 3, 5, 3, 0.5f},
    {"chase_escape", 0, 2, 0, 1, 0.5f},  {"fire_site", 2, 2, 1, 2, 0.5f},
    {"start_1", 2, 2, 3, 2, 0.3f},       {"start_2", 3, 1, 3, 2, 0.15f},     {"start_3", 2, 5, 2, 4, 0.5f},
    {"start_4", 0, 6, 1, 6, 0.22f},      {"start_5", 1, 6, 1, 5, 0.4f},      {"start_6", 0, 4, 1, 4, 0.5f},
    {"start_7", 1, 0, 2, 0, 0.5f},       {"start_8", 0, 5, 0, 6, 0.5f},      {"start_9", 4, 0, 4, 1, 0.5f},
    {"start_10", 6, 6, 6, 5, 0.5f},
    // Where the prisoner's accomplice sets off: from the east, so it races the player to the court
    // head-on down the same street.
    {"accomplice_start", 6, 4, 5, 4, 0.2f},
    // The court's stop as the prisoner transport comes to it, in the lane beside the court's own.
    {"court_from_west", 2, 4, 3, 4, 0.5f},
};

// The depot's gateway faces the street on its east; its yard lies behind.
constexpr float depot_gate_x = -190.0f;
constexpr float depot_z = 135.0f;

CityPlace on_lane(const LanePlace& p) {
  using namespace city;
  const RoadNetwork& net = city_roads();
  const int a = node_index(p.from_x, p.from_z), b = node_index(p.to_x, p.to_z);
  for (const Lane& l : net.lanes())
    if (l.from_node == a && l.to_node == b)
      return {l.start + l.direction * (l.length * p.fraction), heading_degrees_of(l.direction)};
  throw std::logic_error("city place " + std::string(p.name) + " names no lane");
}

}  // namespace

std::vector<std::string_view> city_place_names() {
  std::vector<std::string_view> names;
  for (const LanePlace& p : lane_places) names.push_back(p.name);
  names.push_back("depot_gate");
  names.push_back("depot");
  names.push_back("harbour_water");
  return names;
}

CityBox city_water() {
  using namespace city;
  const float south = -440.0f, floor = -6.0f;
  return {{0.0f, (floor + water_level) * 0.5f, (quay_z + south) * 0.5f}, {2.0f * ground_half, water_level - floor, quay_z - south}};
}

CityPlace city_place(std::string_view name) {
  for (const LanePlace& p : lane_places)
    if (p.name == name) return on_lane(p);
  if (name == "depot_gate") return {{depot_gate_x, 0.0f, depot_z}, 270.0f};
  if (name == "depot") return {{depot_gate_x - 30.0f, 0.0f, depot_z}, 270.0f};
  // Off the quay beside the pier: where a car that drives into the water ends up.
  if (name == "harbour_water") {
    const CityPlace quay = city_place("harbour");
    return {{quay.position.x + 30.0f, city::water_level, city::quay_z - 12.0f}, 180.0f};  // clear of the pier
  }
  std::string known;
  for (std::string_view n : city_place_names()) known += (known.empty() ? "" : ", ") + std::string(n);
  throw std::invalid_argument("no city place named '" + std::string(name) + "' (known: " + known + ")");
}

}  // namespace rc
