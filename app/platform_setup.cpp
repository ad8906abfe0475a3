#include "app/platform_setup.hpp"

#include "engine/engine.hpp"

namespace rc {

void install_platform(Engine& /*engine*/) {}

std::string autoplay_script_path() { return ROADCALL_SOURCE_DIR "/content/tour.txt"; }

}  // namespace rc
