#pragma once
// Handling values of a car, and the three cars of the garage. The settings panel edits the
// steering values at run time; the rest are set per car.
#include <array>
#include <string>

namespace rc {

struct CarTuning {
  std::string name = "Car";

  // Body.
  float mass = 1200.0f;              // kg
  float length = 4.2f;               // body box, metres
  float width = 1.8f;
  float body_height = 0.75f;
  float center_of_mass_height = -0.25f;  // below the body centre: keeps it on its wheels
  float wheelbase = 2.6f;
  float track = 1.55f;
  float wheel_radius = 0.34f;
  float body_bottom = 0.3f;          // the body box starts this high above the ground

  // Where things sit, in the car's frame: origin on the ground between the wheels, +Z forward.
  float body_center_y() const { return body_bottom + body_height * 0.5f; }
  float center_of_mass_y() const { return body_center_y() + center_of_mass_height; }
  // Suspension top, so that the car rests on its wheels with the origin on the ground.
  float wheel_connection_y() const { return wheel_radius + suspension_rest - 9.81f / (4.0f * suspension_stiffness); }

  // Engine: traction-limited force at low speed, then constant power; one gear ratio with an
  // automatic gear readout for sound and HUD.
  float max_drive_force = 7000.0f;   // N at the driven wheels
  float engine_power = 80000.0f;     // W
  float max_speed_kmh = 150.0f;      // governor; the pull fades over the last governor_band km/h
  float governor_band = 4.0f;
  float reverse_speed_kmh = 25.0f;
  float reverse_delay = 0.0f;        // seconds the brake holds a stopped car before it reverses
  // The same for the player's brake (a key, a pad, an on-screen pedal): one braking hard for a
  // junction should not find the car backing up at once; a script's brake keeps reverse_delay.
  float device_reverse_delay = 0.0f;
  // The player's brake that brought the rolling car to a stop and is still held: the car waits
  // this long before it backs up (0: as device_reverse_delay).
  float device_stop_hold = 0.0f;
  bool rear_wheel_drive = false;
  // 0..1: how much of the pull of a slope the engine adds while driving up it, so a gentle pedal
  // still climbs a ramp.
  float hill_assist = 0.0f;
  int gears = 5;

  // Resistance: drag force = air_drag * v^2 + rolling_resistance * mass * g.
  float air_drag = 0.55f;
  float rolling_resistance = 0.012f;

  // Brakes, newtons over all wheels.
  float brake_force = 9500.0f;
  float handbrake_force = 5000.0f;   // rear wheels only
  float coast_brake = 0.0f;          // applied with no pedal pressed, as an engine holds a car back
  // Anti-lock: 0 is off; otherwise the brakes never ask more of a wheel than this share of what
  // its load and grip can give, so a hard stop keeps the wheels rolling and the car steerable.
  float brake_grip_share = 0.0f;

  // Stability help, 0 (none) to 1: the yaw rate is held near what the steering and the tyres
  // can carry at the speed, so the tail does not swing out into a spin. stability_lateral_g is
  // the sideways pull (in g) the help lets the car corner with.
  float stability = 0.0f;
  float stability_lateral_g = 1.0f;
  // Keys held into a turn that asks more sideways pull than this (in g) at the speed: the help
  // eases the power off and brakes a little, so the car slows into the turn.
  float corner_assist_g = 0.8f;

  // Steering.
  float max_steer_angle = 32.0f;          // degrees, at a standstill
  float high_speed_steer_angle = 10.0f;   // degrees, at high_speed_steer_speed and above
  float high_speed_steer_speed = 110.0f;  // km/h
  float steer_rate = 150.0f;              // degrees per second the front wheels turn
  float steer_return_rate = 220.0f;       // degrees per second back to centre
  // Keys and on-screen arrows are on or off: held, the steer builds to full over key_steer_build
  // seconds (longer as the speed rises, by key_steer_build_per_kmh), and let go it eases back
  // at key_steer_return per second. A tap is a nudge, a long press a full lock.
  float key_steer_build = 0.7f;
  float key_steer_build_per_kmh = 0.004f;
  float key_steer_return = 5.0f;
  // A fresh press gives this share of the lock at once and builds on from there, so a short tap
  // at street speed is a lane's worth of turn rather than nothing (0: builds from the centre).
  float key_steer_start = 0.0f;
  // With no steering from the driver for a moment and a road map: a heading within this many
  // degrees of the nearest lane is eased along it, since a few degrees off is hard to see from
  // behind the car and ends on the pavement (0: off). A bigger angle is the driver's own.
  float lane_align_degrees = 0.0f;
  // The accelerator key gives key_throttle_start of the pedal at once and builds to all of it
  // over key_throttle_build seconds (0: all at once); a trigger or a script is taken as it is.
  float key_throttle_start = 1.0f;
  float key_throttle_build = 0.0f;
  // Keys have no feel for how far to turn, so at speed they reach only part of the limit: all
  // of it up to key_full_lock_kmh, key_high_speed_share of it from key_fade_kmh on. The analog
  // stick and scripts keep the whole limit. 1 keeps the keys like the stick.
  float key_full_lock_kmh = 0.0f;
  float key_fade_kmh = 60.0f;
  float key_high_speed_share = 1.0f;

  // Tyres and suspension.
  float grip = 1.6f;                 // friction coefficient of the tyres
  float handbrake_rear_grip = 0.8f;  // rear grip while the handbrake is held (slides the tail)
  float suspension_stiffness = 35.0f;
  float suspension_rest = 0.25f;
  float roll_influence = 0.05f;
  float downforce = 1.2f;            // N per (m/s)^2, presses the car down at speed
  float anti_roll = 1.0f;            // 0..1: how strongly the body is kept level in turns

  // Garage ratings shown on the sliders.
  int rating_speed = 60;
  int rating_brake = 75;
  int rating_control = 70;
};

inline constexpr int car_preset_count = 3;
// Car 0: an easy starter; car 1: quicker and the best to steer; car 2: the fastest, with the
// strongest brakes and a tail that steps out.
const CarTuning& car_preset(int index);  // index is clamped to 0..2
const std::array<CarTuning, car_preset_count>& car_presets();

// The same car set up for the parking lot: a gentle pedal, a walking-pace limit and strong
// brakes, so a bay is a matter of precision rather than luck.
CarTuning parking_setup(const CarTuning& road);

// The same car set up for the mission city: a pull that reaches street speeds steadily, a
// street-sized limit, anti-lock brakes that stop it in a few metres, keyboard steering that
// narrows with speed and a stability help, so a junction at 40-50 km/h is a turn, not a spin.
CarTuning city_setup(const CarTuning& road);

}  // namespace rc
