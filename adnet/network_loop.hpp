#pragma once
// Where a simulated network's requests wait and complete.
//
// A request waits until its latency has passed in the engine's unscaled game time, never wall
// time, so a headless run completes every load on the same frame each time. Its result is then
// decided on the main thread (from the behaviour and reachability of that moment) and the
// completion runs on the network's own thread, which posts the callback to the main-thread
// queue, as a phone's ad service would. The frame waits for that small batch to be handed over
// (microseconds of work, and only on frames where something completes), so a callback always
// arrives at the start of the next frame whatever the thread scheduler does.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rc {
class Engine;
}

namespace rc::adnet {

class NetworkThread {
 public:
  NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;
  ~NetworkThread();

  // Runs the jobs in order on the network thread and returns once they have all run.
  void run_batch(std::vector<std::function<void()>> jobs);
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  std::uint64_t submitted_ = 0;
  std::uint64_t finished_ = 0;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the state above exists
};

class NetworkLoop {
 public:
  // Runs on the main thread when the request is due: decides the outcome and returns the part
  // that completes on the network thread (it posts the callback), or nothing.
  using Resolve = std::function<std::function<void()>()>;

  explicit NetworkLoop(Engine& engine) : engine_(&engine) {}

  void after(double seconds, Resolve resolve);
  // Completes what is due by now; called once a frame.
  void frame();
  std::size_t pending() const { return pending_.size(); }
  std::thread::id thread_id() const { return thread_.id(); }

 private:
  struct Pending {
    double due;
    std::uint64_t seq;
    Resolve resolve;
  };
  Engine* engine_;
  std::vector<Pending> pending_;
  std::uint64_t next_seq_ = 0;
  NetworkThread thread_;
};

}  // namespace rc::adnet
