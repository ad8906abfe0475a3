#pragma once
// The simulated second ad network: initialisation with a game id, and named placements
// ("Interstitial_Android", "Rewarded_Android") that are loaded and shown through listeners.
// Each call takes the listener with a watch on its owner's life: a callback whose listener is
// gone by the time it arrives is dropped, as the game's scripts may end with their scene.
#include <map>
#include <string>

#include "adnet/ad_screen.hpp"
#include "adnet/behaviour.hpp"
#include "adnet/network_loop.hpp"
#include "adnet/second_listeners.hpp"
#include "engine/ref.hpp"

namespace rc {
class Engine;
}

namespace rc::adnet {

inline constexpr const char* interstitial_placement = "Interstitial_Android";
inline constexpr const char* rewarded_placement = "Rewarded_Android";
// The game id the network hands out for test integrations.
inline constexpr const char* test_game_id = "1000001";

class SecondNetwork {
 public:
  SecondNetwork(Engine& engine, AdScreen& screen, CallJournal& journal);
  SecondNetwork(const SecondNetwork&) = delete;
  SecondNetwork& operator=(const SecondNetwork&) = delete;

  bool is_initialized() const { return initialized_; }
  bool is_supported() const { return supported; }
  void initialize(const std::string& game_id, bool test_mode, InitializationListener& listener, LifeWatch alive);
  void load(const std::string& placement, LoadListener& listener, LifeWatch alive);
  void show(const std::string& placement, ShowListener& listener, LifeWatch alive);

  // Simulation.
  bool supported = true;
  bool fail_initialization = false;
  double init_latency = default_latency;
  double rewarded_length = default_rewarded_length;
  // Only interstitial and rewarded apply.
  FormatBehaviour& behaviour(AdFormat format) { return behaviour_[format == AdFormat::rewarded ? 1 : 0]; }
  bool ready(const std::string& placement) const;
  bool initializing() const { return initializing_; }
  int initialize_calls() const { return initialize_calls_; }
  int load_requests(const std::string& placement) const;
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }
  std::size_t pending() const { return loop_.pending(); }

  void frame() { loop_.frame(); }

 private:
  struct Placement {
    AdFormat format;
    bool ready = false;
    int requests = 0;
  };
  Placement* placement(const std::string& name);
  bool online() const;
  void post(std::function<void()> fn);

  Engine* engine_;
  AdScreen* screen_;
  CallJournal* journal_;
  NetworkLoop loop_;
  FormatBehaviour behaviour_[2];
  std::map<std::string, Placement> placements_;
  std::string game_id_;
  bool test_mode_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
  int initialize_calls_ = 0;
};

}  // namespace rc::adnet
