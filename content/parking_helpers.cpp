// Scene-side behaviours of the parking scene: placing the cars on a level's start, spinning
// stars, the lift's ride end, and the held controls and shortcut keys.
#include <cmath>

#include "content/parking_parts.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/parking/playerScript.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

TypeInfo LevelStart::reflect() { return TypeBuilder<LevelStart>("LevelStart").field("cars", &LevelStart::cars); }

void LevelStart::on_start() {
  const glm::vec3 at = object().position() + glm::vec3(0.0f, 0.05f, 0.0f);
  const glm::quat turn = object().rotation();
  for (Ref<GameObject>& ref : cars) {
    GameObject* car = ref.get_if();
    if (!car) continue;
    Rigidbody* body = car->get<Rigidbody>();
    if (body && body->in_world()) {
      body->teleport(at, turn);
    } else {
      car->set_position(at);
      car->set_rotation(turn);
    }
  }
}

TypeInfo Spin::reflect() { return TypeBuilder<Spin>("Spin").field("degrees_per_second", &Spin::degrees_per_second); }

void Spin::update() { object().rotate_local({0.0f, degrees_per_second * engine().time().delta(), 0.0f}); }

TypeInfo LiftRide::reflect() { return TypeBuilder<LiftRide>("LiftRide").field("arrived", &LiftRide::arrived); }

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

TypeInfo ParkingControls::reflect() {
  return TypeBuilder<ParkingControls>("ParkingControls")
      .field("manager", &ParkingControls::manager)
      .field("brake_lights", &ParkingControls::brake_lights);
}

void ParkingControls::update() {
  Engine& e = engine();
  const Input& in = e.input();
  auto pressable = [](const Ref<Button>& b) {
    Button* button = b.get_if();
    return button && button->pressable() ? button : nullptr;
  };

  if (in.pressed(Action::pause)) {
    if (Button* b = pressable(pause_button)) {
      b->click();
    } else if (Button* r = pressable(resume_button)) {
      r->click();
    }
  }

  const Button* horn_b = pressable(horn_button);
  const bool horn_now = in.held(Action::horn) || (horn_b && horn_b->held);
  if (horn_now != horn_) {
    horn_ = horn_now;
    if (Component* m = manager.get_if()) e.call_operation(*m, horn_now ? "horn" : "horn2");
  }

  // Whatever applies the brake (key, pedal, gamepad trigger, autopilot) lights the lamps.
  bool braking = false;
  for (Ref<VehicleController>& ref : cars) {
    VehicleController* car = ref.get_if();
    if (car && car->live() && car->engine_running && car->applied_input().brake > 0.0f) braking = true;
  }
  if (braking != braking_) {
    braking_ = braking;
    if (Component* b = brake_lights.get_if()) e.call_operation(*b, braking ? "bbreak" : "bbreak_off");
  }
}

}  // namespace rc
