#include "content/scenes.hpp"
#include "engine/engine.hpp"

namespace rc {

// Placeholder until this scene's content lands.
void build_mission_scene(Engine& engine) { engine.create("mission"); }

}  // namespace rc
