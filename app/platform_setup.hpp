#pragma once
#include <string>

namespace rc {
class Engine;
// Installs the platform subsystems every run has (physics, ad networks) once, before any scene.
void install_platform(Engine& engine);
// The built-in demo tour `--autoplay` plays.
std::string autoplay_script_path();
}  // namespace rc
