#pragma once
// The scenes of the build, in build order. Each builder lives in its own file.
namespace rc {

class Engine;

void build_test_scene(Engine& engine);
void build_splash_scene(Engine& engine);
void build_main_menu_scene(Engine& engine);
void build_mission_scene(Engine& engine);
void build_parking_scene(Engine& engine);

// Registers every scene (the splash first, as the game starts there) and declares the scripts'
// class-wide state.
void register_scenes(Engine& engine);

}  // namespace rc
