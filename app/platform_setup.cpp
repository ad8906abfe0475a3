#include "app/platform_setup.hpp"

#include "adnet/ad_networks.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace rc {

void install_platform(Engine& engine) {
  PhysicsWorld::of(engine);
  install_ad_networks(engine);
}

std::string autoplay_script_path() { return ROADCALL_SOURCE_DIR "/content/tour.txt"; }

}  // namespace rc
