#pragma once
// The full-screen ads on screen, of either network, topmost last. This is the drawing-independent
// model: each entry also gets an overlay of engine UI widgets (a surviving canvas with a dark
// backdrop that takes every tap, an "Advertisement" card and a close button), which the frontend
// draws like any other UI and the script runner presses like any other button.
//
// An ad comes on screen at the start of the frame after its show, as a phone presents it a
// moment later. While any ad is up the game is out of the foreground: the first one takes focus
// (the engine's app pause hooks fire) and closing the last one gives it back. Ads pause nothing
// (the time scale is the game's), but while one covers the game the engine holds the scene, so
// its frames wait for the close; the ad itself counts unscaled time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adnet/behaviour.hpp"
#include "engine/ref.hpp"

namespace rc {
class Engine;
class GameObject;
class Text;
}  // namespace rc

namespace rc::adnet {

struct FullScreenAd {
  std::uint64_t id = 0;
  NetworkId network = NetworkId::primary;
  AdFormat format = AdFormat::interstitial;
  std::string unit;     // ad unit or placement
  double length = 0.0;  // seconds until a rewarded ad's reward; 0 for the others
  double shown_at = -1.0;  // unscaled time it came on screen; negative while it is on its way
  bool earned = false;     // a rewarded ad played to its end
  Ref<GameObject> view;
  Ref<Text> countdown;
  std::function<void()> on_presented;
  std::function<void()> on_earned;
  // The player closed it; finished is whether a rewarded ad had played to its end.
  std::function<void(bool finished)> on_closed;

  bool presented() const { return shown_at >= 0.0; }
  std::string label() const;  // "primary.interstitial"
};

class AdScreen {
 public:
  explicit AdScreen(Engine& engine) : engine_(&engine) {}
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  std::uint64_t open(FullScreenAd ad);
  // The player's close (the close button, `ad close`). False when it is not on screen.
  bool close(std::uint64_t id);
  // Takes an ad off screen with no event, because its owner destroyed it.
  void remove(std::uint64_t id);

  bool empty() const { return ads_.empty(); }
  bool showing(std::uint64_t id) const { return find(id) != nullptr; }
  const FullScreenAd* top() const { return ads_.empty() ? nullptr : &ads_.back(); }
  const FullScreenAd* find(std::uint64_t id) const;
  const std::vector<FullScreenAd>& ads() const { return ads_; }
  bool any_of(NetworkId network) const;

  // Once a frame: presents new ads and plays rewarded ones toward their reward.
  void frame();

 private:
  FullScreenAd* find_mut(std::uint64_t id);
  void take_down(FullScreenAd& ad);
  void release_focus_if_clear();

  Engine* engine_;
  std::vector<FullScreenAd> ads_;
  std::uint64_t next_id_ = 1;
  bool holding_focus_ = false;
};

}  // namespace rc::adnet
