#pragma once
// The simulated primary ad network: start-up with a completion callback, banners in two sizes
// at a screen position, interstitials, rewarded ads with their reward, app-open ads, and the
// consent module. Loads complete after their latency (see network_loop.hpp); every callback and
// event reaches the game through the engine's main-thread queue, at the start of a frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "adnet/ad_screen.hpp"
#include "adnet/behaviour.hpp"
#include "adnet/network_loop.hpp"
#include "engine/ref.hpp"

namespace rc {
class Engine;
class GameObject;
}  // namespace rc

namespace rc::adnet {

class PrimaryNetwork;

// The network's published sample ad units, which always serve test ads.
namespace test_units {
inline constexpr const char* banner = "pub-0000000000000000/1000000001";
inline constexpr const char* interstitial = "pub-0000000000000000/1000000002";
inline constexpr const char* rewarded = "pub-0000000000000000/1000000003";
inline constexpr const char* app_open = "pub-0000000000000000/1000000004";
}  // namespace test_units

// A fresh ad request: no keywords, no extras.
struct AdRequest {};

struct AdError {
  int code = 0;
  std::string message;
  const std::string& text() const { return message; }
};

namespace error_code {
constexpr int internal = 0;
constexpr int invalid_request = 1;
constexpr int network = 2;
constexpr int no_fill = 3;
constexpr int already_used = 4;
constexpr int show_failed = 5;
}  // namespace error_code

// Sizes in density-independent units.
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize medium_rectangle() { return {300, 250}; }
};

enum class ScreenOrientation { portrait, landscape_left, landscape_right };

struct Reward {
  std::string type = "reward";
  double amount = 1.0;
};

struct InitializationStatus {
  bool online = true;  // whether the adapters could reach the network
};

// A banner view: created once, loaded, then shown and hidden. It draws whatever it has loaded
// when shown; a banner whose load failed shows nothing.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(PrimaryNetwork& network, std::string unit, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  void load(const AdRequest& request);
  void show();
  void hide();
  void destroy();

  const std::string& unit() const { return unit_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  // On screen: shown, with something loaded to show.
  bool visible() const { return shown_ && loaded_ && !destroyed_; }
  GameObject* view() const { return view_.get_if(); }

 private:
  friend class PrimaryNetwork;
  void load_finished(bool filled);
  void refresh();

  PrimaryNetwork* network_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  Ref<GameObject> view_;
};

// What interstitial, rewarded and app-open ads share: one show, then spent.
class FullScreenAdBase : public std::enable_shared_from_this<FullScreenAdBase> {
 public:
  FullScreenAdBase(const FullScreenAdBase&) = delete;
  FullScreenAdBase& operator=(const FullScreenAdBase&) = delete;
  virtual ~FullScreenAdBase() = default;

  // Events, delivered on the main thread.
  std::function<void()> on_opened;
  std::function<void()> on_closed;
  std::function<void(const AdError&)> on_failed_to_show;

  // Loaded, never shown and not destroyed.
  bool can_show() const { return !used_ && !destroyed_; }
  // Takes it off screen if it is up (with no event) and drops its handlers.
  void destroy();
  bool destroyed() const { return destroyed_; }
  bool on_screen() const;
  AdFormat format() const { return format_; }
  const std::string& unit() const { return unit_; }

 protected:
  FullScreenAdBase(PrimaryNetwork& network, AdFormat format, std::string unit)
      : network_(&network), format_(format), unit_(std::move(unit)) {}
  void present(std::function<void(const Reward&)> on_reward);

 private:
  PrimaryNetwork* network_;
  AdFormat format_;
  std::string unit_;
  bool used_ = false;
  bool destroyed_ = false;
  std::uint64_t screen_id_ = 0;
};

class InterstitialAd : public FullScreenAdBase {
 public:
  InterstitialAd(PrimaryNetwork& network, std::string unit) : FullScreenAdBase(network, AdFormat::interstitial, std::move(unit)) {}
  void show() { present({}); }
};

class RewardedAd : public FullScreenAdBase {
 public:
  RewardedAd(PrimaryNetwork& network, std::string unit) : FullScreenAdBase(network, AdFormat::rewarded, std::move(unit)) {}
  // on_reward runs once the ad has played to its end, before the close.
  void show(std::function<void(const Reward&)> on_reward) { present(std::move(on_reward)); }
  Reward reward() const { return {}; }
};

class AppOpenAd : public FullScreenAdBase {
 public:
  AppOpenAd(PrimaryNetwork& network, std::string unit, ScreenOrientation orientation)
      : FullScreenAdBase(network, AdFormat::appopen, std::move(unit)), orientation_(orientation) {}
  void show() { present({}); }
  ScreenOrientation orientation() const { return orientation_; }

 private:
  ScreenOrientation orientation_;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

// The consent module.
enum class ConsentStatus { unknown, not_required, required, obtained };
enum class DebugGeography { disabled, eea, not_eea };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::disabled;
  std::vector<std::string> test_device_hashed_ids;
};

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
  ConsentDebugSettings debug_settings;
};

struct FormError {
  int code = 0;
  std::string message;
};

class ConsentModule;

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  explicit ConsentForm(ConsentModule& module) : module_(&module) {}
  // Puts the form on screen; on_dismissed runs once the player has answered.
  void show(std::function<void(std::optional<FormError>)> on_dismissed);
  bool on_screen() const { return view_.valid(); }

 private:
  void answer(bool consent);
  ConsentModule* module_;
  Ref<GameObject> view_;
  std::function<void(std::optional<FormError>)> on_dismissed_;
};

class ConsentModule {
 public:
  explicit ConsentModule(PrimaryNetwork& network) : network_(&network) {}

  void update(const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> on_updated);
  bool is_consent_form_available() const { return form_available_ && updated_; }
  ConsentStatus consent_status() const { return status_; }
  void load_form(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> on_loaded);

  // Simulation. Debug settings apply only when this device's hashed id is in their list.
  std::string device_hashed_id = "0D6E2B7C4A9F31E85C07B2D9F4A61C3E";
  DebugGeography region = DebugGeography::not_eea;  // where the device really is
  bool form_available = true;
  bool fail_update = false;
  bool fail_form_load = false;
  bool fail_form_show = false;
  double latency = default_latency;
  int forms_shown() const { return forms_shown_; }

 private:
  friend class ConsentForm;
  PrimaryNetwork* network_;
  ConsentStatus status_ = ConsentStatus::unknown;
  bool updated_ = false;
  bool form_available_ = false;
  int forms_shown_ = 0;
};

class PrimaryNetwork {
 public:
  PrimaryNetwork(Engine& engine, AdScreen& screen, CallJournal& journal);
  PrimaryNetwork(const PrimaryNetwork&) = delete;
  PrimaryNetwork& operator=(const PrimaryNetwork&) = delete;

  // Starts the network; on_complete runs once it has.
  void initialize(std::function<void(const InitializationStatus&)> on_complete);
  bool initialized() const { return initialized_; }
  // The switch asking for every later ad event on the game's main thread. This simulation
  // posts every callback to the main thread whether or not it is set; it is kept so the
  // start-up protocol can be checked.
  void set_events_on_main_thread(bool on) { events_on_main_thread_ = on; }
  bool events_on_main_thread() const { return events_on_main_thread_; }

  std::shared_ptr<BannerView> create_banner(std::string unit, AdSize size, AdPosition position);
  void load_interstitial(std::string unit, const AdRequest& request, LoadCallback<InterstitialAd> on_loaded);
  void load_rewarded(std::string unit, const AdRequest& request, LoadCallback<RewardedAd> on_loaded);
  void load_app_open(std::string unit, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback<AppOpenAd> on_loaded);
  ConsentModule& consent() { return consent_; }

  // Simulation.
  FormatBehaviour& behaviour(AdFormat format) { return behaviour_[static_cast<std::size_t>(format)]; }
  double init_latency = default_latency;
  double rewarded_length = default_rewarded_length;
  int load_requests(AdFormat format) const { return requests_[static_cast<std::size_t>(format)]; }
  std::size_t pending() const { return loop_.pending(); }
  std::thread::id thread_id() const { return loop_.thread_id(); }

  void frame() { loop_.frame(); }
  Engine& engine() { return *engine_; }
  AdScreen& screen() { return *screen_; }
  bool online() const;
  // Runs fn on the main thread at the start of the next frame.
  void post(std::function<void()> fn);
  void note(std::string call) { journal_->push_back(std::move(call)); }

 private:
  template <class Ad, class Make>
  void load_full_screen(AdFormat format, std::string unit, LoadCallback<Ad> on_loaded, Make make);
  friend class BannerView;
  friend class ConsentModule;
  // Queues a load: after the format's latency, error is the outcome, decided on the main thread.
  void queue_load(AdFormat format, std::string unit, std::function<void(std::optional<AdError>)> complete);
  std::optional<AdError> outcome(AdFormat format, const std::string& unit, bool offline_at_request) const;

  Engine* engine_;
  AdScreen* screen_;
  CallJournal* journal_;
  NetworkLoop loop_;
  ConsentModule consent_;
  std::array<FormatBehaviour, 4> behaviour_{};
  std::array<int, 4> requests_{};
  bool initialized_ = false;
  bool initializing_ = false;
  bool events_on_main_thread_ = false;
};

}  // namespace rc::adnet
