#include "packages/vehicle/car_tuning.hpp"

#include <algorithm>

namespace rc {

namespace {
std::array<CarTuning, car_preset_count> make_presets() {
  std::array<CarTuning, car_preset_count> cars;

  CarTuning& a = cars[0];  // speed 60, brake 75, control 70
  a.name = "Hatch";
  a.mass = 1150.0f;
  a.length = 4.0f;
  a.max_drive_force = 6500.0f;
  a.engine_power = 72000.0f;
  a.max_speed_kmh = 145.0f;
  a.brake_force = 9200.0f;
  a.max_steer_angle = 33.0f;
  a.high_speed_steer_angle = 9.0f;
  a.high_speed_steer_speed = 100.0f;
  a.grip = 1.6f;
  a.rating_speed = 60;
  a.rating_brake = 75;
  a.rating_control = 70;

  CarTuning& b = cars[1];  // speed 70, brake 80, control 75
  b.name = "Coupe";
  b.mass = 1250.0f;
  b.length = 4.3f;
  b.wheelbase = 2.65f;
  b.max_drive_force = 7800.0f;
  b.engine_power = 92000.0f;
  b.max_speed_kmh = 160.0f;
  b.brake_force = 11000.0f;
  b.max_steer_angle = 36.0f;
  b.high_speed_steer_angle = 11.0f;
  b.high_speed_steer_speed = 110.0f;
  b.steer_rate = 170.0f;
  b.grip = 1.75f;
  b.rear_wheel_drive = true;
  b.rating_speed = 70;
  b.rating_brake = 80;
  b.rating_control = 75;

  CarTuning& c = cars[2];  // speed 80, brake 85, control 70
  c.name = "Sport";
  c.mass = 1300.0f;
  c.length = 4.5f;
  c.width = 1.9f;
  c.body_height = 0.7f;
  c.wheelbase = 2.75f;
  c.track = 1.6f;
  c.max_drive_force = 9200.0f;
  c.engine_power = 120000.0f;
  c.max_speed_kmh = 178.0f;
  c.gears = 6;
  c.brake_force = 12800.0f;
  c.max_steer_angle = 31.0f;
  c.high_speed_steer_angle = 8.0f;
  c.high_speed_steer_speed = 120.0f;
  c.grip = 1.65f;
  c.handbrake_rear_grip = 0.6f;
  c.rear_wheel_drive = true;
  c.rating_speed = 80;
  c.rating_brake = 85;
  c.rating_control = 70;
  return cars;
}
}  // namespace

const std::array<CarTuning, car_preset_count>& car_presets() {
  static const std::array<CarTuning, car_preset_count> cars = make_presets();
  return cars;
}

CarTuning parking_setup(const CarTuning& road) {
  CarTuning t = road;
  t.max_drive_force = road.max_drive_force * 0.32f;
  t.engine_power = road.engine_power * 0.32f;
  t.max_speed_kmh = 22.0f;
  t.governor_band = 5.0f;
  t.reverse_speed_kmh = 9.0f;
  t.gears = 2;
  t.hill_assist = 1.0f;
  t.brake_force = road.brake_force * 1.6f;
  t.coast_brake = 900.0f;
  t.reverse_delay = 0.4f;
  return t;
}

CarTuning city_setup(const CarTuning& road) {
  CarTuning t = road;
  // The same pull away from a standstill with less power above it, and an accelerator key that
  // builds the pedal: cruising speed comes steadily instead of 80 km/h before the first junction.
  t.engine_power = road.engine_power * 0.75f;
  t.key_throttle_start = 0.6f;
  t.key_throttle_build = 1.5f;
  // Street limits that keep the garage's order; all of them well above a chase's pace.
  t.max_speed_kmh = road.max_speed_kmh * 0.62f;
  t.governor_band = 6.0f;
  t.gears = std::min(road.gears, 4);
  // More than the tyres can take, so the anti-lock share decides: 50-0 km/h in under 8 m.
  t.brake_force = road.mass * 9.81f * 1.5f;
  t.brake_grip_share = 0.8f;
  t.device_reverse_delay = 0.4f;
  // Held on after braking to a stop at a junction, the car stays put a full second before the
  // pedal reverses it; a fresh press at a standstill still reverses after device_reverse_delay.
  t.device_stop_hold = 1.0f;
  // Let go, the keys centre the wheels in a tenth of a second: a turn ends where the key is
  // released instead of swinging on into the kerb.
  t.key_steer_return = 10.0f;
  t.key_steer_start = 0.3f;
  t.lane_align_degrees = 10.0f;
  t.key_full_lock_kmh = 10.0f;
  t.key_fade_kmh = 60.0f;
  t.key_high_speed_share = 0.4f;
  // Only a yaw near the tyres' limit is trimmed; ordinary turns are the driver's own.
  t.stability = 1.0f;
  t.stability_lateral_g = 1.15f;
  return t;
}

const CarTuning& car_preset(int index) { return car_presets()[static_cast<std::size_t>(std::clamp(index, 0, car_preset_count - 1))]; }

}  // namespace rc
