#pragma once
// Sets off the vehicles no objective starts (an accomplice, a getaway car) once driving starts,
// so nobody gets a head start while the player reads the instructions.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class OpponentStarter : public Script<OpponentStarter> {
 public:
  Ref<GameManager> gm;
  std::vector<Ref<GameObject>> vehicles;  // each with a still waypoint follower

  static TypeInfo reflect();

  void update() override;

 private:
  bool started_ = false;
};

}  // namespace rc
