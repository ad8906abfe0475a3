#pragma once
// The failure card's line: how the level being played is lost. Each level has one way to lose,
// so the level's own line says what went wrong (out of time, into the water, beaten to it).
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class GameManager;

class FailReason : public Script<FailReason> {
 public:
  Ref<GameManager> manager;
  Ref<Text> label;
  std::vector<std::string> reasons;  // level n's line is element n - 1; an empty one keeps the label
  // The line while the level's end point is not yet the goal (its first stop never done); an
  // empty one falls back to `reasons`.
  std::vector<std::string> before_stop;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    manager.remap(map);
    label.remap(map);
  }

  void on_enable() override;
};

}  // namespace rc
