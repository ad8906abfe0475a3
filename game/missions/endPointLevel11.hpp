#pragma once
// The street race's finish: the player first wins and the opponents vanish; an opponent first
// fails the level and stops them all.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class cutscene11;

class endPointLevel11 : public Script<endPointLevel11> {
 public:
  Ref<cutscene11> l11;
  std::vector<Ref<GameObject>> enmy;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override;

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
