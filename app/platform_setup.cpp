/*
 * Attaches physics and then the ad networks to an engine, and finds the autoplay tour through the
 * data_file() lookup.
 */
#include "app/platform_setup.hpp"

#include "adnet/ad_networks.hpp"
#include "app/install_paths.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace rc {

void install_platform(Engine& engine) {
  PhysicsWorld::of(engine);
  install_ad_networks(engine);
}

std::string autoplay_script_path() { return data_file("tour.txt").string(); }

}  // namespace rc
