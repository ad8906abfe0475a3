/*
 * Takes the interface, camera and controls away at scene start, then leaves a routine to wait out
 * the clip and hand play back.
 */
#include "game/missions/cutscene11.hpp"

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/missions/GameManager.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo cutscene11::reflect() {
  TypeInfo info = TypeBuilder<cutscene11>("cutscene11")
                      .field("Cutscens", &cutscene11::Cutscens)
                      .field("Playercam", &cutscene11::Playercam)
                      .field("controle", &cutscene11::controle)
                      .field("gm", &cutscene11::gm)
                      .field("abc", &cutscene11::abc)
                      .field("enemy", &cutscene11::enemy)
                      .build();
  // The clip is listed by its length, the one value Wait takes from it.
  info.fields.push_back({"anim", [](Component& c) { return FieldValue{static_cast<cutscene11&>(c).anim.length}; }});
  return info;
}

void cutscene11::on_start() {
  gm->hud_Canvas->set_active(false);
  gm->drive_Canvas->set_active(false);
  start_routine(Wait());
  // The race trigger has frozen the car already.
  Playercam->set_active(false);
  controle->set_active(false);
}

Routine cutscene11::Wait() {
  // Timed by the clip's length, not by a signal that playback has ended, so anim must be the clip
  // the cutscene really plays.
  co_await wait_seconds(anim.length);
  Cutscens->set_active(false);
  for (Ref<GameObject>& opponent : enemy) opponent->need<WaypointFollower>().set_enabled(true);
  GameObject* player = engine().find_with_tag("Player");
  // Ends the routine with the opponents already moving but the camera, controls and canvases still
  // hidden.
  if (!player) throw MissingReference("no object tagged Player");
  player->need<Rigidbody>().set_kinematic(false);
  abc->set_enabled(true);
  Playercam->set_active(true);
  controle->set_active(true);
  gm->hud_Canvas->set_active(true);
  gm->drive_Canvas->set_active(true);
}

}  // namespace rc
