#pragma once
// The game's random numbers: one seeded generator (--seed), so a scripted run repeats exactly.
#include <cstdint>
#include <random>

namespace rc {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  // [lo, hi) for floats, [lo, hi) for ints as scripts expect of a range.
  float range(float lo, float hi) { return lo + (hi - lo) * std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_); }
  int range(int lo, int hi) { return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(gen_); }
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace rc
