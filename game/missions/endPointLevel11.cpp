/*
 * Decides the race by the tag of whatever enters the finish trigger. Both outcomes freeze the
 * player and mute the master volume; they differ in the panel and in what happens to the
 * opponents.
 */
#include "game/missions/endPointLevel11.hpp"

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/cutscene11.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/missions/mission_shared.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo endPointLevel11::reflect() {
  return TypeBuilder<endPointLevel11>("endPointLevel11").field("l11", &endPointLevel11::l11).field("enmy", &endPointLevel11::enmy);
}

// Each list entry needs its own remap, or a clone would keep the old reference.
void endPointLevel11::remap_refs(const CloneMap& map) {
  l11.remap(map);
  for (Ref<GameObject>& e : enmy) e.remap(map);
}

void endPointLevel11::on_trigger_enter(GameObject& other) {
  Engine& e = engine();
  if (other.compare_tag("Player")) {
    show_controls(e, false);
    e.session().get<GameManagerShared>().Instance->LevelComplete();
    freeze(other);
    // A win works on the cutscene's enemy list, a loss on enmy, so a racer must be in both.
    for (Ref<GameObject>& opponent : l11->enemy) opponent->set_active(false);
    e.audio().set_master_volume(0.0f);
  }
  if (other.compare_tag("Enemy")) {
    if (level_completed(e)) return;  // the player won first
    log().info("123");
    for (Ref<GameObject>& opponent : enmy) opponent->need<WaypointFollower>().set_enabled(false);
    e.session().get<GameManagerShared>().Instance->FailPanel->set_active(true);
    freeze(tagged(e, "Player"));
    e.audio().set_master_volume(0.0f);
  }
}

}  // namespace rc
