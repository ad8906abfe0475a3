#pragma once
// The opening fly-through of a parking level: the camera flies its waypoints in order at a
// steady speed, then hands over to the manager's play panel. The skip button ends it at once.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/session.hpp"

namespace rc {

struct Cam_Move_AnimShared;

class Cam_Move_Anim : public Script<Cam_Move_Anim> {
 public:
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
  Cam_Move_AnimShared& shared() const;
  int index = 0;
};

struct Cam_Move_AnimShared {
  static constexpr std::string_view class_name = "Cam_Move_Anim";
  // True while a fly-through runs; set afresh by every start of the scene.
  bool is_move = false;
  Ref<Cam_Move_Anim> instance;
  static void reflect(SharedTable<Cam_Move_AnimShared>& t) {
    t.member("is_move", &Cam_Move_AnimShared::is_move).member("instance", &Cam_Move_AnimShared::instance);
  }
};

}  // namespace rc
