#pragma once
// The pickup with a cutscene: the player reaches the start point, the car is frozen and the
// cutscene plays; after the clip the level moves on to its end point and the other vehicles,
// hidden meanwhile, come back.
#include <vector>

#include "engine/animation.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;

class pickupAmbulanceLevel : public Script<pickupAmbulanceLevel> {
 public:
  Ref<GameManager> gm;
  Ref<GameObject> EndPoint;
  Ref<GameObject> cutscene;
  Ref<GameObject> cam;
  Ref<GameObject> others;
  Ref<GameObject> StartPoint;
  AnimationClip anim;

  static TypeInfo reflect();

  void on_trigger_enter(GameObject& other) override;
  void animation();

  // Runs a hand-over still waiting for its clip at once (the cutscene was skipped).
  void hand_over_now();
  bool hand_over_pending() const { return pending_; }

 private:
  std::vector<Ref<GameObject>> cars;
  bool pending_ = false;
};

}  // namespace rc
