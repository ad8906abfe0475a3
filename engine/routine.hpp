/*
 * Passes waits from a coroutine to whoever resumes it: an awaitable's await_suspend writes a
 * WaitKind and its data into the promise, and control returns to the resumer, which reads them
 * through handle(). A Routine is the sole owner of its coroutine frame, so it can be moved but not
 * copied.
 */
#pragma once
// Routines: C++20 coroutines that wait in scaled time. A routine belongs to a component and is
// destroyed when that component's object is deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace rc {

enum class WaitKind { none, next_frame, seconds, seconds_unscaled, until };

class Routine {
 public:
  struct promise_type {
    // Read this before the data below: next_frame leaves the seconds and condition of an earlier
    // wait in place.
    WaitKind wait = WaitKind::none;
    double seconds = 0.0;
    std::function<bool()> until;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body does not start until the first resume; until then wait is none.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Stays suspended at the end so that done() and error can still be read; the frame is freed
    // only by destroy().
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // The exception does not leave resume(). The routine simply counts as done, so error has to be
    // checked to tell failure from success.
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    // Without this test, reset() would destroy the very frame that is to be kept.
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle handle() const { return handle_; }
  // An empty routine counts as done; it is tested first because asking a null handle is undefined.
  bool done() const { return !handle_ || handle_.done(); }
  void reset() {
    // Destroys the locals of the suspended body too. The coroutine must be suspended here, so a
    // body must not reset its own routine while it runs.
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

struct wait_seconds {
  // A constructor, not an aggregate: `wait_seconds(t)` then builds with every compiler.
  wait_seconds(double s) : seconds(s) {}  // NOLINT: reads as a call at the co_await
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct wait_seconds_unscaled {
  wait_seconds_unscaled(double s) : seconds(s) {}  // NOLINT
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::seconds_unscaled;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::next_frame; }
  void await_resume() const noexcept {}
};

struct wait_until {
  std::function<bool()> condition;
  // A condition that already holds lets the routine go on without suspending.
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::until;
    h.promise().until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace rc
