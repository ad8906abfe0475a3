#pragma once
// What a simulated ad network does with each format: fill, not fill or fail a load, fail a
// show, and how long a load takes. Scripts and tests set it; the defaults fill after 0.3 s.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rc::adnet {

enum class NetworkId { primary, second };
enum class AdFormat { banner, interstitial, rewarded, appopen };
enum class LoadOutcome { fill, nofill, fail };
// Where a banner sits on the screen.
enum class AdPosition { top, bottom, top_left, top_right, bottom_left, bottom_right, center };

constexpr double default_latency = 0.3;
// Seconds a rewarded ad plays before its reward is earned.
constexpr double default_rewarded_length = 5.0;

// Every call the game makes into the networks, in order, one line each ("load interstitial
// UNIT", "show Rewarded_Android", ...): how tests see the order of the start-up sequence.
using CallJournal = std::vector<std::string>;

struct FormatBehaviour {
  LoadOutcome load = LoadOutcome::fill;
  bool fail_show = false;
  double latency = default_latency;  // seconds of unscaled game time
};

std::string_view name_of(NetworkId network);
std::string_view name_of(AdFormat format);
std::optional<NetworkId> parse_network(std::string_view text);
std::optional<AdFormat> parse_format(std::string_view text);
// The second network has only interstitial and rewarded placements.
bool offers(NetworkId network, AdFormat format);

}  // namespace rc::adnet
