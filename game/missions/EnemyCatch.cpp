/*
 * Decides a chase both ways from the fleeing car's own trigger and collision events. A trigger
 * tagged Enemy fails the level unless it is already completed, while hits by the Player drain the
 * bar until the level completes. Both endings mute the sound, freeze the player and disable the
 * WaypointFollower, which must sit on this same object.
 */
#include "game/missions/EnemyCatch.hpp"

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/missions/mission_shared.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo EnemyCatch::reflect() {
  return TypeBuilder<EnemyCatch>("EnemyCatch")
      .field("FailPanel", &EnemyCatch::FailPanel)
      .field("imge", &EnemyCatch::imge)
      .field("abc", &EnemyCatch::abc);
}

void EnemyCatch::on_start() { abc->set_active(true); }

void EnemyCatch::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Enemy")) return;
  Engine& e = engine();
  if (level_completed(e)) return;  // caught before it got away
  object().need<WaypointFollower>().set_enabled(false);
  FailPanel->set_active(true);
  freeze(tagged(e, "Player"));
  e.audio().set_master_volume(0.0f);
}

void EnemyCatch::on_collision_enter(const Collision& collision) {
  if (!collision.other.compare_tag("Player")) return;
  // Single precision on purpose: four hits leave 0.20000003, so the fifth is the one that stops it.
  imge->set_fill_amount(imge->fill_amount() - 0.2f);
  // From a full bar the first four hits leave about 0.8, 0.6, 0.4 and 0.2 and return here; the
  // fifth leaves about 0 and goes on.
  if (imge->fill_amount() >= 0.2f) return;
  Engine& e = engine();
  show_controls(e, false);
  e.audio().set_master_volume(0.0f);
  e.session().get<GameManagerShared>().Instance->LevelComplete();
  freeze(collision.other);
  object().need<WaypointFollower>().set_enabled(false);
  abc->set_active(false);
}

}  // namespace rc
