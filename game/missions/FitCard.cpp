/*
 * Works out the height from full_height each time, so repeated fits never add up.
 */
#include "game/missions/FitCard.hpp"

#include "engine/ui.hpp"

namespace rc {

void FitCard::fit() {
  Widget* card = object().get<Widget>();
  const GameObject* o = optional.get_if();
  if (!card || !o) return;
  card->layout.size.y = o->active_self() ? full_height : full_height - room;
}

}  // namespace rc
