#pragma once
// The pieces of the parking scene: the lot every level shares, one level root built from its
// table row, and the small scene-side behaviours that bind controls to the level's scripts.
#include <string>
#include <vector>

#include "content/parking_levels.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class Engine;
class Animator;
class VehicleController;

// The lot: ground, fence, lamps, trees and buildings round it. Shared by every level.
void build_parking_lot(Engine& engine);

// One level's root (inactive), with its start marker, bay, props, stars and fly-through camera.
// `cars` are the three selectable cars the start marker places.
GameObject& build_parking_level(Engine& engine, int number, const ParkingLevel& level,
                                const std::vector<GameObject*>& cars);

// Places every selectable car on the level's start when the level's root is first activated.
class LevelStart : public Script<LevelStart> {
 public:
  std::vector<Ref<GameObject>> cars;
  static TypeInfo reflect();
  void on_start() override;
};

// Turns its object about the vertical axis: stars catch the light.
class Spin : public Script<Spin> {
 public:
  float degrees_per_second = 90.0f;
  static TypeInfo reflect();
  void update() override;
};

// The end of a lift's ride is the control bound to the player car's "liftup".
class LiftRide : public Script<LiftRide> {
 public:
  Ref<Animator> animator;
  bool arrived = false;
  static TypeInfo reflect();
  void update() override;

 private:
  bool was_playing_ = false;
};

// The level's controls that are held rather than tapped, and the keys and gamepad buttons for
// the on-screen ones: Esc/Start pause and resume, the horn while held, the brake lights while the
// brake is applied. (The first pedal press starting the engine is the driving controls' own.)
class ParkingControls : public Script<ParkingControls> {
 public:
  Ref<Component> manager;      // Gamemanager: horn / horn2
  Ref<Component> brake_lights; // breaklights: bbreak / bbreak_off
  Ref<Button> pause_button;
  Ref<Button> resume_button;
  Ref<Button> horn_button;
  std::vector<Ref<VehicleController>> cars;

  static TypeInfo reflect();
  void update() override;

 private:
  bool horn_ = false;
  bool braking_ = false;
};

}  // namespace rc
