#include "content/scenes.hpp"
#include "engine/engine.hpp"

namespace rc {

// Placeholder until this scene's content lands.
void build_splash_scene(Engine& engine) { engine.create("splash"); }

}  // namespace rc
