#include "content/scenes.hpp"

#include "engine/engine.hpp"
#include "game/core/class_wide_state.hpp"

namespace rc {

void register_scenes(Engine& engine) {
  declare_class_wide_state(engine.session());
  SceneManager& scenes = engine.scenes();
  scenes.add("Splash", build_splash_scene);
  scenes.add("MainMenu", build_main_menu_scene);
  scenes.add("SampleScene 1", build_mission_scene);
  scenes.add("SampleScene 2", build_parking_scene);
  // Not part of the game's chain: the engine's own checks and benchmarks run here.
  scenes.add("TestScene", build_test_scene);
}

}  // namespace rc
