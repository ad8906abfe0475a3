#pragma once
// The suspects' hideout: their arrival, with the player still on their tail, completes the level.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;
class Level13;

class endpointLevel13 : public Script<endpointLevel13> {
 public:
  Ref<GameManager> gm;
  Ref<Level13> l13;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
