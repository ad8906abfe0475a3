/*
 * Runs the screen before both networks each frame, and adds the subsystem once, handing later
 * callers the one already there.
 */
#include "adnet/ad_networks.hpp"

#include "engine/engine.hpp"

namespace rc::adnet {

void AdNetworks::frame_begin(float /*unscaled_dt*/) {
  screen_.frame();
  primary_.frame();
  second_.frame();
}

AdNetworks& install_ad_networks(Engine& engine) {
  if (AdNetworks* existing = engine.system<AdNetworks>()) return *existing;
  return engine.add_system(std::make_unique<AdNetworks>(engine));
}

}  // namespace rc::adnet
