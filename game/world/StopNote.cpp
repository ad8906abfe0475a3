#include "game/world/StopNote.hpp"

#include "engine/engine.hpp"
#include "engine/time.hpp"

namespace rc {

void StopNote::update() {
  const GameObject* s = spot.get_if();
  const bool live = s && s->active_in_hierarchy();
  if (was_live_ && !live) left_ = seconds;
  was_live_ = live;
  GameObject* n = note.get_if();
  if (!n) return;
  // Only while it can be seen, in scaled time: a pause or a cutscene that hides the HUD holds
  // the note instead of using it up.
  if (left_ > 0.0f && (!n->active_self() || n->active_in_hierarchy())) left_ -= engine().time().delta();
  const bool shown = left_ > 0.0f;
  if (n->active_self() != shown) n->set_active(shown);
}

void StopNote::on_disable() {
  left_ = 0.0f;
  was_live_ = false;
  if (GameObject* n = note.get_if()) n->set_active(false);
}

}  // namespace rc
