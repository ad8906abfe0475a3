/*
 * When the player enters, hides the driving controls, shows the fire controls that belong to the
 * active car and retires the start point. It also clears a flag in the session's shared arrow
 * state, which lives outside this script.
 */
#include "game/missions/Level9.hpp"

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/world/world_shared.hpp"

namespace rc {

TypeInfo Level9::reflect() {
  return TypeBuilder<Level9>("Level9")
      .field("gm", &Level9::gm)
      .field("carControls", &Level9::carControls)
      .field("firecontrol1", &Level9::firecontrol1)
      .field("firecontrol2", &Level9::firecontrol2)
      .field("firecontrol3", &Level9::firecontrol3)
      .field("stratpoint", &Level9::stratpoint);
}

void Level9::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  carControls->set_active(false);
  const std::vector<Ref<GameObject>>& cars = gm->Cars;
  // Checked from the highest index down, so car 2 wins if several are active. at(2) is evaluated
  // first, so Cars needs at least three entries even when car 0 is in use.
  if (cars.at(2)->active_in_hierarchy())
    firecontrol1->set_active(true);
  else if (cars.at(1)->active_in_hierarchy())
    firecontrol2->set_active(true);
  else if (cars.at(0)->active_in_hierarchy())
    firecontrol3->set_active(true);
  stratpoint->set_active(false);
  engine().session().get<ArrowDirectionShared>().Check = false;
}

}  // namespace rc
