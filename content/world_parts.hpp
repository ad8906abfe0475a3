#pragma once
// The life of the mission city: traffic on the road loops, people on the pavements, and the
// guidance that leads the player to each objective (beacon, arrow, minimap, distance label).
#include <vector>

namespace rc {

class Engine;
class GameObject;
class GameManager;
struct LaneLoop;

struct WorldRefs {
  GameManager* manager = nullptr;
  GameObject* player = nullptr;      // the car the camera follows
  GameObject* player_cam = nullptr;  // its chase camera rig
};

// Cars each traffic loop carries at most: one per this many metres of loop, so a full loop
// still leaves room for some car to move.
inline constexpr float traffic_spacing = 30.0f;

std::vector<GameObject*> build_world_traffic(Engine& engine);
// One of them: car `number` on `loop`, `along` metres round it.
GameObject& build_traffic_car(Engine& engine, GameObject& parent, int number, const LaneLoop& loop, float along);
std::vector<GameObject*> build_world_people(Engine& engine);
void build_world_guidance(Engine& engine, const WorldRefs& refs);

// Everything above, once the city, the cars and the mission HUD are in.
void build_world(Engine& engine, const WorldRefs& refs);

}  // namespace rc
