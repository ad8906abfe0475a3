#pragma once
// Frame time, unscaled time and the global time scale that pausing works through.
#include <cstdint>

namespace rc {

class Time {
 public:
  static constexpr float fixed_delta = 0.02f;

  float delta() const { return delta_; }
  float unscaled_delta() const { return unscaled_delta_; }
  double time() const { return time_; }
  double unscaled_time() const { return unscaled_time_; }
  float scale() const { return scale_; }
  void set_scale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }
  std::int64_t frame() const { return frame_; }
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

  // A held frame moves unscaled time only, whatever the scale.
  void begin_frame(float unscaled_dt, bool held = false) {
    unscaled_delta_ = unscaled_dt;
    delta_ = held ? 0.0f : unscaled_dt * scale_;
    unscaled_time_ += unscaled_dt;
    time_ += delta_;
    ++frame_;
  }

 private:
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  double time_ = 0.0;
  double unscaled_time_ = 0.0;
  float scale_ = 1.0f;
  std::int64_t frame_ = 0;
  int target_frame_rate_ = 60;
};

}  // namespace rc
