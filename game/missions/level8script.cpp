/*
 * Stops the player at the trigger, hides the traffic and sets the passengers walking. Update then
 * watches their references, and animation undoes the stop and swaps the start point for the end
 * point.
 */
#include "game/missions/level8script.hpp"

#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/world/fallow.hpp"

namespace rc {

TypeInfo level8script::reflect() {
  return TypeBuilder<level8script>("level8script")
      .field("EndPoint", &level8script::EndPoint)
      .field("StartPoint", &level8script::StartPoint)
      .field("man", &level8script::man)
      .field("cars", &level8script::cars)
      .field("mobiledrag", &level8script::mobiledrag)
      .op("animation", &level8script::animation);
}

// The cars list is left out because the trigger fills it afresh.
void level8script::remap_refs(const CloneMap& map) {
  EndPoint.remap(map);
  StartPoint.remap(map);
  mobiledrag.remap(map);
  for (Ref<GameObject>& m : man) m.remap(map);
}

void level8script::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  Engine& e = engine();
  mobiledrag->set_active(false);
  freeze(other);
  show_controls(e, false);
  // Cleared so a second entry does not stack up old vehicles; the list is kept so animation can
  // bring these back.
  cars.clear();
  for (GameObject* vehicle : e.find_all_with_tag("Vehicle")) cars.emplace_back(vehicle);
  for (Ref<GameObject>& passenger : man) {
    passenger->need<Animator>().set_enabled(true);
    passenger->need<fallow>().set_enabled(true);
  }
  for (Ref<GameObject>& vehicle : cars) vehicle->set_active(false);
}

// A passenger counts as boarded once its reference is no longer valid. The entry stays in man, so
// animation runs again and may only set fixed states, never toggle or count.
void level8script::update() {
  // Once per boarded passenger, every frame.
  for (std::size_t i = 0; i < man.size(); ++i)
    if (!man[i].valid()) animation();
}

void level8script::animation() {
  Engine& e = engine();
  mobiledrag->set_active(true);
  freeze(tagged(e, "Player"), false);
  show_controls(e, true);
  StartPoint->set_active(false);
  EndPoint->set_active(true);
  for (Ref<GameObject>& vehicle : cars) vehicle->set_active(true);
}

}  // namespace rc
