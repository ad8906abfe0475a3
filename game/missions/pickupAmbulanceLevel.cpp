/*
 * Plays a cutscene between pickup and drive. The trigger freezes the car, hides interface and
 * traffic and schedules animation, which puts the scene back and opens the end point. A skip can
 * bring that call forward, and pending_ keeps the two routes from both running it.
 */
#include "game/missions/pickupAmbulanceLevel.hpp"

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/missions/GameManager.hpp"

namespace rc {

TypeInfo pickupAmbulanceLevel::reflect() {
  TypeInfo info = TypeBuilder<pickupAmbulanceLevel>("pickupAmbulanceLevel")
                      .field("gm", &pickupAmbulanceLevel::gm)
                      .field("EndPoint", &pickupAmbulanceLevel::EndPoint)
                      .field("cutscene", &pickupAmbulanceLevel::cutscene)
                      .field("cam", &pickupAmbulanceLevel::cam)
                      .field("others", &pickupAmbulanceLevel::others)
                      .field("StartPoint", &pickupAmbulanceLevel::StartPoint)
                      .field("cars", &pickupAmbulanceLevel::cars)
                      .op("animation", &pickupAmbulanceLevel::animation)
                      .build();
  // Lists the clip by its length, which is also the delay before the hand-over.
  info.fields.push_back(
      {"anim", [](Component& c) { return FieldValue{static_cast<pickupAmbulanceLevel&>(c).anim.length}; }});
  return info;
}

void pickupAmbulanceLevel::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  other.need<Rigidbody>().set_kinematic(true);
  cutscene->set_active(true);
  cam->set_active(false);
  gm->hud_Canvas->set_active(false);
  gm->drive_Canvas->set_active(false);
  invoke("animation", anim.length);
  pending_ = true;
  // Dropped first, so the list holds just the vehicles found on this entry, and animation
  // reactivates those.
  cars.clear();
  for (GameObject* vehicle : engine().find_all_with_tag("Vehicle")) cars.emplace_back(vehicle);
  for (Ref<GameObject>& vehicle : cars) vehicle->set_active(false);
}

void pickupAmbulanceLevel::animation() {
  // Cleared before the rest, so a later hand_over_now finds nothing to do.
  pending_ = false;
  EndPoint->set_active(true);
  cam->set_active(true);
  cutscene->set_active(false);
  gm->hud_Canvas->set_active(true);
  gm->drive_Canvas->set_active(true);
  others->set_active(false);
  StartPoint->set_active(false);
  for (Ref<GameObject>& vehicle : cars) vehicle->set_active(true);
}

void pickupAmbulanceLevel::hand_over_now() {
  // Covers a skip before the trigger or after the hand-over.
  if (!pending_) return;
  // Without this the timer would run animation a second time when the clip's length is up.
  cancel_invoke("animation");
  animation();
}

}  // namespace rc
