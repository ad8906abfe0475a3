/*
 * Ends the level when something tagged Player enters the trigger. The sound is muted and the car's
 * body made kinematic even when LevelComplete returns early because the level has already failed.
 */
#include "game/missions/EndPointLevel3.hpp"

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

TypeInfo EndPointLevel3::reflect() { return TypeBuilder<EndPointLevel3>("EndPointLevel3"); }

void EndPointLevel3::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  engine().session().get<GameManagerShared>().Instance->LevelComplete();
  engine().audio().set_master_volume(0.0f);
  other.need<Rigidbody>().set_kinematic(true);
}

}  // namespace rc
