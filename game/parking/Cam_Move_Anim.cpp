/*
 * Moves the camera from waypoint to waypoint while the session's is_move flag is set, then closes
 * the flight through stopCam. The manager's skip button reaches stopCam through the instance
 * stored at creation.
 */
#include "game/parking/Cam_Move_Anim.hpp"

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "game/parking/Gamemanager.hpp"

namespace rc {

TypeInfo Cam_Move_Anim::reflect() {
  TypeInfo info = TypeBuilder<Cam_Move_Anim>("Cam_Move_Anim")
                      .field("targets", &Cam_Move_Anim::targets)
                      .field("speed", &Cam_Move_Anim::speed)
                      .field("index", &Cam_Move_Anim::index)
                      .op("stopCam", &Cam_Move_Anim::stopCam)
                      .build();
  return info;
}

Cam_Move_AnimShared& Cam_Move_Anim::shared() const { return engine().session().get<Cam_Move_AnimShared>(); }

void Cam_Move_Anim::on_create() { shared().instance = this; }

void Cam_Move_Anim::on_start() { shared().is_move = true; }

void Cam_Move_Anim::update() {
  if (!shared().is_move || targets.empty()) return;
  const glm::vec3 goal = at(targets, index)->position();
  const glm::vec3 pos = object().position();
  const glm::vec3 to_goal = goal - pos;
  const float dist = glm::length(to_goal);
  const float step = speed * engine().time().delta();
  // Speed 8 and a frame of 0.02 s give a step of 0.16, so at distance 1 the camera covers 16% of
  // the way. Within one step it lands on the goal, which also avoids dividing by a zero distance.
  object().set_position(dist <= step ? goal : pos + to_goal * (step / dist));
  // Measured after the move, so the next waypoint becomes the goal on the following frame.
  if (glm::length(goal - object().position()) < arrive_distance) {
    if (index == static_cast<int>(targets.size()) - 1) {
      shared().is_move = false;
      stopCam();
    } else {
      ++index;
    }
  }
}

void Cam_Move_Anim::stopCam() {
  object().set_active(false);
  object().need<Camera>().set_enabled(false);
  Gamemanager& manager = engine().session().get<GamemanagerShared>().instance.get();
  manager.panelGamePlay->set_active(true);
  manager.SkipPanel->set_active(false);
  // Needed on the skip path, where update has not cleared the flag.
  shared().is_move = false;
}

}  // namespace rc
