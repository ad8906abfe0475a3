#pragma once
// Work handed to the main thread from platform threads (the ad networks' loads); drained once
// per frame so every callback reaches the game where its scripts run.
#include <functional>
#include <mutex>
#include <vector>

namespace rc {

class MainThreadQueue {
 public:
  void post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  // Runs what was posted before this call; what those post runs next frame.
  template <class OnError>
  void drain(OnError&& on_error) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& fn : batch) {
      try {
        fn();
      } catch (const std::exception& e) {
        on_error(e.what());
      } catch (...) {
        on_error("unknown failure");
      }
    }
  }
  bool empty() {
    std::lock_guard lock(mutex_);
    return pending_.empty();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace rc
