/*
 * Simulates an ad network that answers through listeners after a delay. A start or a load waits
 * out its latency in loop_, has its outcome decided there, and then posts a step to the main
 * thread that updates the shared state and calls the listener. A show goes to the ad screen at
 * once and posts each of its events. The calls build on each other: a completed start lets loads
 * succeed, a load marks its placement ready, and a show spends that mark.
 */
#include "adnet/second_network.hpp"

#include <algorithm>
#include <cctype>

#include "engine/engine.hpp"

namespace rc::adnet {

SecondNetwork::SecondNetwork(Engine& engine, AdScreen& screen, CallJournal& journal)
    : engine_(&engine), screen_(&screen), journal_(&journal), loop_(engine) {
  // These two entries are the complete set of known names. Every lookup uses find, so an unknown
  // name yields an error and never adds an entry.
  placements_[interstitial_placement] = {AdFormat::interstitial};
  placements_[rewarded_placement] = {AdFormat::rewarded};
}

bool SecondNetwork::online() const { return engine_->app().reachability() != Reachability::not_reachable; }

void SecondNetwork::post(std::function<void()> fn) { engine_->main_thread().post(std::move(fn)); }

SecondNetwork::Placement* SecondNetwork::placement(const std::string& name) {
  auto it = placements_.find(name);
  return it == placements_.end() ? nullptr : &it->second;
}

bool SecondNetwork::ready(const std::string& name) const {
  auto it = placements_.find(name);
  return it != placements_.end() && it->second.ready;
}

int SecondNetwork::load_requests(const std::string& name) const {
  auto it = placements_.find(name);
  return it == placements_.end() ? 0 : it->second.requests;
}

void SecondNetwork::initialize(const std::string& game_id, bool test_mode, InitializationListener& listener, LifeWatch alive) {
  ++initialize_calls_;
  journal_->push_back("initialize second " + game_id + (test_mode ? " test" : " live"));
  InitializationListener* target = &listener;
  // The refusal is posted without latency, so the listener is still not called from inside
  // initialize.
  if (!supported) {
    post([target, alive] {
      if (!alive.expired()) target->OnInitializationFailed(InitializationError::internal_error, "platform not supported");
    });
    return;
  }
  // One start at a time; a start while one runs is answered by that one.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  game_id_ = game_id;
  test_mode_ = test_mode;
  // Reachability is read when the latency ends, not at the call, and it is tested first: an
  // offline device with a malformed id reports internal_error rather than invalid_argument.
  loop_.after(init_latency, [this, target, alive, game_id]() -> std::function<void()> {
    std::optional<std::pair<InitializationError, std::string>> error;
    // all_of is true for an empty range, so the empty id needs its own test: "1000001" passes, ""
    // and "12a" do not. The unsigned char parameter keeps isdigit defined for bytes above 127.
    const bool digits = !game_id.empty() && std::all_of(game_id.begin(), game_id.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!online()) error = {{InitializationError::internal_error, "network unreachable"}};
    else if (!digits) error = {{InitializationError::invalid_argument, "invalid game id '" + game_id + "'"}};
    else if (fail_initialization) error = {{InitializationError::internal_error, "initialization failed"}};
    return [this, target, alive, error] {
      post([this, target, alive, error] {
        // The flags change before the listener's life is checked, so the network's state is right
        // even when the owner has gone. Clearing initializing_ after a failure lets a later call
        // start again.
        initializing_ = false;
        initialized_ = !error;
        if (alive.expired()) return;
        if (error) target->OnInitializationFailed(error->first, error->second);
        else target->OnInitializationComplete();
      });
    };
  });
}

void SecondNetwork::load(const std::string& name, LoadListener& listener, LifeWatch alive) {
  journal_->push_back("load " + name);
  LoadListener* target = &listener;
  Placement* p = placement(name);
  if (p) ++p->requests;
  const double latency = p ? behaviour(p->format).latency : default_latency;
  // Reachability is sampled here and again when the latency ends; being offline at either moment
  // gives a timeout.
  const bool offline_at_request = !online();
  loop_.after(latency, [this, target, alive, name, offline_at_request]() -> std::function<void()> {
    Placement* placed = placement(name);
    std::optional<std::pair<LoadError, std::string>> error;
    // Tested after the latency, so a load requested during start-up can succeed if the start
    // completes first.
    if (!initialized_) error = {{LoadError::initialize_failed, "the network is not initialized"}};
    else if (!placed) error = {{LoadError::invalid_argument, "unknown placement " + name}};
    else if (offline_at_request || !online()) error = {{LoadError::timeout, "the device is offline"}};
    else if (behaviour(placed->format).load == LoadOutcome::nofill) error = {{LoadError::no_fill, "no fill for " + name}};
    else if (behaviour(placed->format).load == LoadOutcome::fail) error = {{LoadError::internal_error, "internal error"}};
    return [this, target, alive, name, error] {
      post([this, target, alive, name, error] {
        // The placement becomes ready even if this listener is gone, so another owner can show the
        // ad. It is a flag, not a count: two loads still allow one show.
        if (!error)
          if (Placement* pl = placement(name)) pl->ready = true;
        if (alive.expired()) return;
        if (error) target->OnSecondNetworkFailedToLoad(name, error->first, error->second);
        else target->OnSecondNetworkAdLoaded(name);
      });
    };
  });
}

void SecondNetwork::show(const std::string& name, ShowListener& listener, LifeWatch alive) {
  journal_->push_back("show " + name);
  ShowListener* target = &listener;
  auto fail = [this, target, alive, name](ShowError error, std::string message) {
    post([target, alive, name, error, message] {
      if (!alive.expired()) target->OnSecondNetworkShowFailure(name, error, message);
    });
  };
  Placement* p = placement(name);
  // The refusals down to the ready test leave the placement untouched, so an ad turned away
  // because another is showing can be shown later.
  if (!initialized_) return fail(ShowError::not_initialized, "the network is not initialized");
  if (!p) return fail(ShowError::invalid_argument, "unknown placement " + name);
  if (screen_->any_of(NetworkId::second)) return fail(ShowError::already_showing, "an ad is already showing");
  if (!p->ready) return fail(ShowError::not_ready, "placement " + name + " is not ready");
  // A show uses up the loaded ad, whether or not it plays.
  p->ready = false;
  if (behaviour(p->format).fail_show) return fail(ShowError::video_player_error, "the video could not be played");

  FullScreenAd ad;
  ad.network = NetworkId::second;
  ad.format = p->format;
  ad.unit = name;
  ad.length = p->format == AdFormat::rewarded ? rewarded_length : 0.0;
  ad.on_presented = [this, target, alive, name] {
    post([target, alive, name] {
      if (!alive.expired()) target->OnSecondNetworkShowStart(name);
    });
  };
  const bool rewarded = p->format == AdFormat::rewarded;
  ad.on_closed = [this, target, alive, name, rewarded](bool finished) {
    // Only a rewarded ad closed before its end counts as skipped; an interstitial reports
    // completed whatever finished says.
    const ShowCompletionState state = !rewarded || finished ? ShowCompletionState::completed : ShowCompletionState::skipped;
    post([target, alive, name, state] {
      if (!alive.expired()) target->OnSecondNetworkShowComplete(name, state);
    });
  };
  screen_->open(std::move(ad));
}

}  // namespace rc::adnet
