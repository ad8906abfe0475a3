#pragma once
// The scenes of the build, in build order. Each builder lives in its own file.
namespace rc {

class Engine;
class SceneManager;

void build_test_scene(Engine& engine);
void build_splash_scene(Engine& engine);
void build_main_menu_scene(Engine& engine);
void build_mission_scene(Engine& engine);
void build_parking_scene(Engine& engine);

// Registers every scene: the splash first, as the game starts there.
void register_scenes(SceneManager& scenes);

}  // namespace rc
