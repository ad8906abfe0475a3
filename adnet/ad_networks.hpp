#pragma once
// Both simulated ad networks as one engine subsystem, installed once at start-up. They share
// the screen their full-screen ads go on.
#include <memory>

#include "adnet/ad_screen.hpp"
#include "adnet/primary_network.hpp"
#include "adnet/second_network.hpp"
#include "engine/system.hpp"

namespace rc {
class Engine;
}

namespace rc::adnet {

class AdNetworks : public EngineSystem {
 public:
  explicit AdNetworks(Engine& engine)
      : screen_(engine), primary_(engine, screen_, journal_), second_(engine, screen_, journal_) {}

  AdScreen& screen() { return screen_; }
  PrimaryNetwork& primary() { return primary_; }
  SecondNetwork& second() { return second_; }
  const CallJournal& journal() const { return journal_; }

  // The behaviour of one format of one network (the second has only interstitial and rewarded).
  FormatBehaviour& behaviour(NetworkId network, AdFormat format) {
    return network == NetworkId::primary ? primary_.behaviour(format) : second_.behaviour(format);
  }

  void frame_begin(float unscaled_dt) override;

 private:
  CallJournal journal_;  // first: the networks write to it
  AdScreen screen_;
  PrimaryNetwork primary_;
  SecondNetwork second_;
};

// The engine's ad networks, added on the first call.
AdNetworks& install_ad_networks(Engine& engine);

}  // namespace rc::adnet

namespace rc {
using adnet::install_ad_networks;
}
