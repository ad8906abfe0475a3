#include "content/scenes.hpp"
#include "engine/engine.hpp"

namespace rc {

// Placeholder until this scene's content lands.
void build_main_menu_scene(Engine& engine) { engine.create("main_menu"); }

}  // namespace rc
