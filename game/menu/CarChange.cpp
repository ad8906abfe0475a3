/*
 * Lets buttons adjust two live tuning values of a vehicle and swap two car objects. The button
 * methods write straight into the vehicle's tuning, and update shows the result by rewriting both
 * texts each frame, so no method refreshes the display itself.
 */
#include "game/menu/CarChange.hpp"

#include <charconv>

#include "engine/engine.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

std::string decimal_text(float value) {
  char buf[32];
  // to_chars writes the shortest text that reads back as the same float and adds no terminator, so
  // the string ends at result.ptr.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

TypeInfo CarChange::reflect() {
  return TypeBuilder<CarChange>("CarChange")
      .field("carA", &CarChange::carA)
      .field("carB", &CarChange::carB)
      .field("txt1", &CarChange::txt1)
      .field("txt2", &CarChange::txt2)
      .field("vehicle", &CarChange::vehicle)
      .op("increasesteerangle", &CarChange::increasesteerangle)
      .op("decreasesteerangle", &CarChange::decreasesteerangle)
      .op("increasemaxspeed", &CarChange::increasemaxspeed)
      .op("decreasemaxspeed", &CarChange::decreasemaxspeed)
      .op("change", &CarChange::change);
}

void CarChange::update() {
  txt1->text = decimal_text(vehicle->tuning.high_speed_steer_angle);
  txt2->text = decimal_text(vehicle->tuning.high_speed_steer_speed);
}

void CarChange::increasesteerangle() { vehicle->tuning.high_speed_steer_angle += 0.5f; }
void CarChange::decreasesteerangle() { vehicle->tuning.high_speed_steer_angle -= 0.5f; }
// Moves the speed tied to the high-speed steering angle, not the car's top speed.
void CarChange::increasemaxspeed() { vehicle->tuning.high_speed_steer_speed += 1.0f; }
void CarChange::decreasemaxspeed() { vehicle->tuning.high_speed_steer_speed -= 1.0f; }

void CarChange::change() {
  // With both cars active this leaves carB; with neither active nothing changes.
  if (carA->active_self()) {
    carB->set_active(true);
    carA->set_active(false);
  } else if (carB->active_self()) {
    carB->set_active(false);
    carA->set_active(true);
  }
}

}  // namespace rc
