#pragma once
// Graphics quality levels; the frontend maps each to resolution scale, shadows and draw distance.
#include <string>
#include <vector>

namespace rc {

class QualitySettings {
 public:
  const std::vector<std::string>& names() const { return names_; }
  int level() const { return level_; }
  void set_level(int level) { level_ = level < 0 ? 0 : (level >= count() ? count() - 1 : level); }
  int count() const { return static_cast<int>(names_.size()); }

 private:
  std::vector<std::string> names_{"Low", "Medium", "High"};
  int level_ = 2;
};

}  // namespace rc
