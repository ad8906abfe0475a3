/*
 * Fills a gauge from physics-step trigger calls and completes the level when it reaches 1; abc
 * then blocks further filling.
 */
#include "game/missions/gasfill.hpp"

#include "engine/engine.hpp"
#include "engine/time.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

TypeInfo gasfill::reflect() {
  return TypeBuilder<gasfill>("gasfill").field("img", &gasfill::img).field("game", &gasfill::game).field("abc", &gasfill::abc);
}

void gasfill::on_trigger_stay(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  // The car stays frozen inside once it is full: the gauge must not come back over the panel.
  if (abc) return;
  Engine& e = engine();
  game->set_active(true);
  // At 0.2 per second an empty gauge needs five seconds.
  img->set_fill_amount(img->fill_amount() + Time::fixed_delta * per_second);
  // Relies on the image capping its amount at 1, since a sum past 1 would not compare equal.
  if (img->fill_amount() == 1.0f && !abc) {
    abc = true;
    e.session().get<GameManagerShared>().Instance->LevelComplete();
    e.audio().set_master_volume(0.0f);
    freeze(other);
    game->set_active(false);
  }
}

void gasfill::on_trigger_exit(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  // Costs as much as one second of filling: 0.6 drops to 0.4.
  img->set_fill_amount(img->fill_amount() - leave_loss);
  game->set_active(false);
}

}  // namespace rc
