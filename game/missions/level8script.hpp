#pragma once
// The bus stop: the bus waits while its passengers walk over and board; once the first is on,
// the bus is free again and the terminal opens.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class level8script : public Script<level8script> {
 public:
  Ref<GameObject> EndPoint;
  Ref<GameObject> StartPoint;
  std::vector<Ref<GameObject>> man;  // each with a still animator and walker

 private:
  std::vector<Ref<GameObject>> cars;  // the traffic hidden while they board

 public:
  Ref<GameObject> mobiledrag;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override;

  void on_trigger_enter(GameObject& other) override;
  void update() override;
  void animation();
};

}  // namespace rc
