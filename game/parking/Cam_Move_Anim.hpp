#pragma once
// The opening fly-through of a parking level: the camera flies its waypoints in order at a
// steady speed, then hands over to the manager's play panel. The skip button ends it at once.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Cam_Move_Anim : public Script<Cam_Move_Anim> {
 public:
  // True while a fly-through runs; class-wide, set afresh by every start of the scene.
  static bool is_move;
  static Ref<Cam_Move_Anim> instance;

  std::vector<Ref<GameObject>> targets;  // waypoints, visited in order
  float speed = 8.0f;                    // scene units per second

  static TypeInfo reflect();

  void on_create() override;
  void on_start() override;
  void update() override;

  // Ends the flight: hides this camera and shows the play panel.
  void stopCam();

  int current_index() const { return index; }
  static constexpr float arrive_distance = 0.05f;

 private:
  int index = 0;
};

}  // namespace rc
