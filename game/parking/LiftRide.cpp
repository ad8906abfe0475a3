#include "game/parking/LiftRide.hpp"

#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "game/parking/playerScript.hpp"

namespace rc {

TypeInfo LiftRide::reflect() {
  return TypeBuilder<LiftRide>("LiftRide").field("animator", &LiftRide::animator).field("arrived", &LiftRide::arrived);
}

void LiftRide::update() {
  Animator* anim = animator.get_if();
  if (!anim) return;
  const bool playing = anim->enabled() && anim->is_playing();
  if (was_playing_ && !playing && !arrived) {
    arrived = true;
    // At the top the car is handed back to physics, as the control bound to "liftup" does.
    if (GameObject* car = engine().find_with_tag("Player"))
      if (playerScript* contacts = car->get<playerScript>()) engine().call_operation(*contacts, "liftup");
  }
  was_playing_ = playing;
}

}  // namespace rc
