#pragma once
// How a level's scripts see that it has already ended: a level ends once, and the first ending
// stands, so a failure source keeps still after a win and a win after a failure.
#include <string_view>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace rc {

// The level has been completed (by `LevelComplete` or the fire's end).
bool level_completed(Engine& engine);
// The failure panel of the running level is up.
bool level_failed(Engine& engine);

// The active object with this tag; a missing one fails the calling step as a missing reference.
inline GameObject& tagged(Engine& engine, std::string_view tag) { return Ref<GameObject>(engine.find_with_tag(tag)).get(); }

// Sets a rigid body kinematic (freeze) or back (release); no body fails the step.
void freeze(GameObject& object, bool frozen = true);

// Deactivates or activates the manager's HUD and driving controls together.
void show_controls(Engine& engine, bool shown);

}  // namespace rc
