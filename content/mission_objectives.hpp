#pragma once
// The objectives of the ten levels beyond their start and end points: opponents and their
// paths, the chase, the bus stop, the course and fill zone, countdowns and water. Built once the
// panels and HUD exist, since the levels' bars and counters live in the HUD.
namespace rc {

class Engine;
class GameManager;
struct MissionSceneRefs;

void build_mission_objectives(Engine& engine, GameManager& gm, const MissionSceneRefs& refs);

}  // namespace rc
