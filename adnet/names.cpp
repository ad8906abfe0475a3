/*
 * Turns the enums of both networks into fixed text and, for network and format, back again. The
 * results point at string literals, so they stay valid for the whole run. Labels, ad subtitles and
 * journal lines are built from some of them, so rewording one changes that text too.
 */
#include "adnet/behaviour.hpp"
#include "adnet/second_listeners.hpp"

namespace rc::adnet {

std::string_view name_of(NetworkId network) { return network == NetworkId::primary ? "primary" : "second"; }

std::string_view name_of(AdFormat format) {
  switch (format) {
    case AdFormat::banner: return "banner";
    case AdFormat::interstitial: return "interstitial";
    case AdFormat::rewarded: return "rewarded";
    case AdFormat::appopen: return "appopen";
  }
  // Reached only by a value that is not an enumerator, such as one from a bad cast. Leaving out a
  // default lets compilers warn when a new enumerator has no case.
  return "?";
}

// The match is exact and case-sensitive: "Primary" and an empty text both give nullopt.
std::optional<NetworkId> parse_network(std::string_view text) {
  if (text == "primary") return NetworkId::primary;
  if (text == "second") return NetworkId::second;
  return std::nullopt;
}

std::optional<AdFormat> parse_format(std::string_view text) {
  // Comparing with name_of keeps one spelling for both directions. A new format must join this
  // list too, or it prints but does not parse.
  for (AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded, AdFormat::appopen})
    if (text == name_of(f)) return f;
  return std::nullopt;
}

bool offers(NetworkId network, AdFormat format) {
  return network == NetworkId::primary || format == AdFormat::interstitial || format == AdFormat::rewarded;
}

std::string_view name_of(InitializationError error) {
  switch (error) {
    case InitializationError::internal_error: return "InternalError";
    case InitializationError::invalid_argument: return "InvalidArgument";
    case InitializationError::ad_blocker_detected: return "AdBlockerDetected";
  }
  return "?";
}

std::string_view name_of(LoadError error) {
  switch (error) {
    case LoadError::initialize_failed: return "InitializeFailed";
    case LoadError::internal_error: return "InternalError";
    case LoadError::invalid_argument: return "InvalidArgument";
    case LoadError::no_fill: return "NoFill";
    case LoadError::timeout: return "Timeout";
  }
  return "?";
}

std::string_view name_of(ShowError error) {
  switch (error) {
    case ShowError::not_initialized: return "NotInitialized";
    case ShowError::not_ready: return "NotReady";
    case ShowError::video_player_error: return "VideoPlayerError";
    case ShowError::invalid_argument: return "InvalidArgument";
    case ShowError::no_connection: return "NoConnection";
    case ShowError::already_showing: return "AlreadyShowing";
    case ShowError::internal_error: return "InternalError";
  }
  return "?";
}

std::string_view name_of(ShowCompletionState state) {
  switch (state) {
    case ShowCompletionState::completed: return "Completed";
    case ShowCompletionState::skipped: return "Skipped";
    case ShowCompletionState::unknown: return "Unknown";
  }
  return "?";
}

}  // namespace rc::adnet
