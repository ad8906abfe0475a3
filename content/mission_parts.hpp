#pragma once
// The pieces of the mission scene: the cars, the panels and HUD,
// one level's root built from its table row.
#include <string>
#include <utility>
#include <vector>

#include "content/mission_levels.hpp"
#include "engine/animation.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class Engine;
class GameManager;

inline constexpr float fadein_seconds = 1.2f;
inline constexpr float pickup_clip_seconds = 6.0f;
// The pickup's hand-over waits a little longer than its cutscene: handing over deactivates the
// cutscene root, which would end the cutscene's routine before it releases the car.
inline constexpr float pickup_handover_seconds = pickup_clip_seconds + 0.3f;

// A clip that only takes time: what the scripts read from it is its length.
inline AnimationClip timed_clip(std::string name, float seconds) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.length = seconds;
  return clip;
}

struct MissionCars {
  std::vector<GameObject*> objects;       // car 0..2, inactive
  std::vector<GameObject*> brake_lights;  // their lamps, by car number
};
MissionCars build_mission_cars(Engine& engine);

// The refs a level's scripts and cutscene need from the rest of the scene.
struct MissionSceneRefs {
  GameManager* manager = nullptr;
  GameObject* player = nullptr;     // the chosen car
  GameObject* player_cam = nullptr;
  GameObject* car_controls = nullptr;
};

// One level's root (inactive): its start point, end point and what the level needs besides.
// A level's countdown belongs on an object active from the level's start (under its root), never
// under the HUD: its start step stops the count, and the HUD first shows after the instructions'
// Next has already let the count run.
GameObject& build_mission_level(Engine& engine, GameObject& parent, int number, const MissionLevel& level,
                                const MissionSceneRefs& refs);

// The panels, HUD, instruction pages and fade-in, wired into the manager.
void build_mission_ui(Engine& engine, GameManager& gm);

}  // namespace rc
