/*
 * Takes the car, camera, controls and both canvases away on start and gives them back by one of
 * two routes. on_start starts the Wait routine, which sleeps for the clip's length and then
 * restores everything; skip makes the same restoration at once. Both routes fade in through the
 * session's GameManager instance, so the manager must have published itself by then.
 */
#include "game/missions/Cutscen.hpp"

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_shared.hpp"
#include "game/missions/pickupAmbulanceLevel.hpp"

namespace rc {

TypeInfo Cutscen::reflect() {
  TypeInfo info = TypeBuilder<Cutscen>("Cutscen")
                      .field("Cutscens", &Cutscen::Cutscens)
                      .field("Player", &Cutscen::Player)
                      .field("Playercam", &Cutscen::Playercam)
                      .field("controle", &Cutscen::controle)
                      .field("gm", &Cutscen::gm)
                      .op("skip", &Cutscen::skip)
                      .build();
  // A getter computed on each read: the field shows the clip's current length, not the clip
  // itself.
  info.fields.push_back({"anim", [](Component& c) { return FieldValue{static_cast<Cutscen&>(c).anim.length}; }});
  return info;
}

void Cutscen::on_start() {
  gm->hud_Canvas->set_active(false);
  gm->drive_Canvas->set_active(false);
  start_routine(Wait());
  // A kinematic body is not moved by forces or gravity, so the car holds its place until Wait or
  // skip clears the flag.
  Player->need<Rigidbody>().set_kinematic(true);
  Playercam->set_active(false);
  controle->set_active(false);
}

Routine Cutscen::Wait() {
  // The wait is fixed by the clip's length; nothing here watches the animation itself.
  co_await wait_seconds(anim.length);
  Cutscens->set_active(false);
  Player->need<Rigidbody>().set_kinematic(false);
  Playercam->set_active(true);
  controle->set_active(true);
  gm->hud_Canvas->set_active(true);
  gm->drive_Canvas->set_active(true);
  engine().session().get<GameManagerShared>().Instance->Fadein();
}

void Cutscen::skip() {
  Cutscens->set_active(false);
  Player->need<Rigidbody>().set_kinematic(false);
  Playercam->set_active(true);
  controle->set_active(true);
  engine().session().get<GameManagerShared>().Instance->Fadein();
  gm->hud_Canvas->set_active(true);
  gm->drive_Canvas->set_active(true);
  // A pickup waiting to hand over after this cutscene does so now: left pending, its start
  // point would stay open, and entering it again would freeze the car with no cutscene left
  // to release it.
  for (pickupAmbulanceLevel* pickup : engine().components<pickupAmbulanceLevel>())
    if (pickup->cutscene == Cutscens) pickup->hand_over_now();
}

}  // namespace rc
