#pragma once
// The race plate: the player's place among the rivals and the gap to the car ahead or behind,
// both measured along the route to the finish, so a rival across a block is not "close".
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

// Metres along a polyline to the point of it nearest to `p`, the line running on past both
// ends (negative before its start; 0 with fewer than two points).
float distance_along(const std::vector<glm::vec3>& line, glm::vec3 p);

// "1st", "2nd", "3rd", "4th"...
std::string ordinal(int n);

class RacePlate : public Script<RacePlate> {
 public:
  Ref<GameObject> player;
  Ref<GameObject> finish;
  std::vector<Ref<GameObject>> rivals;  // each with its waypoint follower's path to the finish
  Ref<Text> place;                      // "2nd / 4"
  Ref<Text> gap;                        // "CAR AHEAD 14 m", "YOU LEAD BY 9 m"
  Ref<Text> to_go;                      // "320 m" to the finish
  Ref<GameObject> plate;                // shown while this script's level runs

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override;

  // What the plate last showed, for scripts: the place (1 leads) and the gap in metres.
  int position = 1;
  float gap_metres = 0.0f;

  void on_enable() override;
  void on_disable() override;
  void update() override;
};

}  // namespace rc
