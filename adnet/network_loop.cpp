/*
 * Holds timed requests on the main thread and hands those that are due to one worker thread in a
 * batch. after() stores a due time and sequence number; frame() takes out the due entries, sorts
 * and resolves them, then blocks in run_batch() until the worker has run the jobs. mutex_ guards
 * the job queue, both counters and the stop flag.
 */
#include "adnet/network_loop.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace rc::adnet {

NetworkThread::NetworkThread() : thread_([this] { loop(); }) {}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void NetworkThread::run_batch(std::vector<std::function<void()>> jobs) {
  if (jobs.empty()) return;
  std::unique_lock lock(mutex_);
  for (auto& j : jobs) jobs_.push_back(std::move(j));
  submitted_ += jobs.size();
  const std::uint64_t target = submitted_;
  wake_.notify_one();
  // A job must not call run_batch() itself: the worker would wait for a count that only it can
  // raise.
  done_.wait(lock, [&] { return finished_ >= target; });
}

void NetworkThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty() && stop_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A completion that throws is lost like a dropped connection; the loop must go on.
    }
    lock.lock();
    ++finished_;
    done_.notify_all();
  }
}

void NetworkLoop::after(double seconds, Resolve resolve) {
  const double due = engine_->time().unscaled_time() + std::max(0.0, seconds);
  pending_.push_back({due, next_seq_++, std::move(resolve)});
}

void NetworkLoop::frame() {
  if (pending_.empty()) return;
  const double now = engine_->time().unscaled_time();
  // Due entries leave pending_ before any of them is resolved, so a resolve may call after()
  // without disturbing this walk.
  std::vector<Pending> due;
  std::erase_if(pending_, [&](Pending& p) {
    if (p.due > now + 1e-9) return false;
    due.push_back(std::move(p));
    return true;
  });
  if (due.empty()) return;
  // Equal latencies complete in request order.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  std::vector<std::function<void()>> jobs;
  for (Pending& p : due)
    if (auto job = p.resolve()) jobs.push_back(std::move(job));
  thread_.run_batch(std::move(jobs));
}

}  // namespace rc::adnet
