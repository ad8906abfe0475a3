#pragma once
// The pieces of the parking scene: the lot every level shares and one level root built from its
// table row.
#include <string>
#include <vector>

#include "content/parking_levels.hpp"
#include "engine/object.hpp"

namespace rc {

class Engine;

// The lot: ground, fence, lamps, trees and buildings round it. Shared by every level.
void build_parking_lot(Engine& engine);

// One level's root (inactive), with its start marker, bay, props, stars and fly-through camera.
// `cars` are the three selectable cars the start marker places.
GameObject& build_parking_level(Engine& engine, int number, const ParkingLevel& level,
                                const std::vector<GameObject*>& cars);

}  // namespace rc
