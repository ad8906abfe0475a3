#pragma once
// The three listener interfaces of the second network: initialisation, placement loads and
// placement shows. Every call reaches the listener on the main thread.
#include <string>
#include <string_view>

namespace rc::adnet {

enum class InitializationError { internal_error, invalid_argument, ad_blocker_detected };
enum class LoadError { initialize_failed, internal_error, invalid_argument, no_fill, timeout };
enum class ShowError { not_initialized, not_ready, video_player_error, invalid_argument, no_connection, already_showing, internal_error };
enum class ShowCompletionState { completed, skipped, unknown };

// The enumerations' names as the network reports them in its messages.
std::string_view name_of(InitializationError error);
std::string_view name_of(LoadError error);
std::string_view name_of(ShowError error);
std::string_view name_of(ShowCompletionState state);

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnSecondNetworkAdLoaded(const std::string& placement) = 0;
  virtual void OnSecondNetworkFailedToLoad(const std::string& placement, LoadError error, const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnSecondNetworkShowFailure(const std::string& placement, ShowError error, const std::string& message) = 0;
  virtual void OnSecondNetworkShowStart(const std::string& placement) = 0;
  virtual void OnSecondNetworkShowClick(const std::string& placement) = 0;
  virtual void OnSecondNetworkShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

}  // namespace rc::adnet
