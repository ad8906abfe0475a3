#pragma once
// The player car's controller: turns the driving input (keyboard, gamepad, on-screen controls,
// or a script) into engine force, brakes and steering on a raycast vehicle, runs the engine-start
// sequence and watches for a car that ends on its roof.
//
// Needs a Rigidbody on the same object (it sets its mass and centre of mass from the tuning) and
// a collider for the body. Wheels may be shown by `wheel_models` (front left, front right, rear
// left, rear right).
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "packages/vehicle/car_tuning.hpp"

namespace rc {

class RaycastVehicle;
class Rigidbody;

// One source of driving input: pedals 0..1, steer -1 (left) .. 1 (right).
struct DriveInput {
  float throttle = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;
  bool handbrake = false;
  // The steer comes from something on or off (arrow buttons): it is built up over time like a key.
  bool steer_keys = false;
  // The brake is the player's (a key, a pad, an on-screen pedal), with no script pressing it too.
  bool brake_by_player = false;
};

class VehicleController : public Script<VehicleController> {
 public:
  CarTuning tuning;

  // The engine runs only after StartEngine's sequence (or when set here by the scene).
  bool engine_running = false;
  // Reads engine.input() (keyboard, gamepad); off for traffic or a script-driven car.
  bool use_device_input = true;
  // The car's on-screen driving controls: when set, the devices drive only while they are
  // shown, so a level that hides them (instructions, cutscenes, pause, an ending) stops the car:
  // while they are hidden the brakes hold it (never into reverse) unless a script drives it.
  Ref<GameObject> driving_controls;
  // Set by the driving controls while a panel lies over them (a level's end card): the devices
  // wait then too, as a tap on the covered pedals would do nothing.
  bool controls_covered = false;
  // Input from the on-screen controls or an autopilot; combined with the devices (the larger
  // pedal and the steer of larger magnitude win).
  DriveInput external_input;
  // Seconds the engine-start sequence waits before the engine runs.
  float engine_start_delay = 1.0f;

  std::vector<Ref<GameObject>> wheel_models;

  // Read-outs, updated every physics step.
  float speed_kmh = 0.0f;       // signed, forward positive
  int gear = 1;                 // 0 = reverse
  float rpm = 0.0f;
  bool braking = false;         // brake pedal held while moving forward (brake lights)
  bool reversing = false;
  float steer_angle = 0.0f;     // degrees at the front wheels, right positive

  // Called when the engine-start sequence begins (the level managers hide their start buttons
  // here; they set it on the cars of their level).
  std::function<void(VehicleController&)> on_engine_start;
  std::function<void(VehicleController&)> on_engine_running;
  // A car on its roof or side for upside_down_seconds while nearly still. Without a hook the
  // controller rights the car itself (recover()).
  std::function<void(VehicleController&)> on_upside_down;
  float upside_down_seconds = 2.0f;
  // A car hung on an edge (fewer than three wheels on the ground) and nearly still is put back on
  // the nearest road, when the scene has a RoadMap: after hung_seconds while a pedal is pressed,
  // or hung_idle_seconds without. A car on its roof is the righting's, above.
  float hung_seconds = 3.0f;
  float hung_idle_seconds = 8.0f;

  VehicleController();
  explicit VehicleController(const CarTuning& t);
  VehicleController(const VehicleController& other);
  ~VehicleController() override;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    for (auto& w : wheel_models) w.remap(map);
    driving_controls.remap(map);
  }

  // Button operations.
  void StartEngine();
  void StopEngine();

  // Puts the car back on its wheels where it stands, facing the way it faced, at rest.
  void recover();
  // The current steering limit for the speed: narrows from max_steer_angle to the high-speed
  // angle as the car approaches high_speed_steer_speed.
  float steer_limit(float speed_kmh_abs) const;
  // The part of that limit the keys reach at the speed (the stick always has all of it).
  float key_steer_share(float speed_kmh) const;
  // Newtons each wheel of an axle brakes with for the pedal (0..1), anti-lock included.
  struct BrakeSplit {
    float front_wheel = 0.0f;
    float rear_wheel = 0.0f;
  };
  BrakeSplit brake_split(float pedal) const;
  // The input that was applied in the last step (after combining the sources).
  const DriveInput& applied_input() const { return applied_; }
  bool starting() const { return starting_; }
  RaycastVehicle* raycast_vehicle() const { return vehicle_.get(); }
  Rigidbody* body() const;

  void on_enable() override;
  void on_disable() override;
  void fixed_update() override;
  void update() override;

 private:
  void ensure_vehicle();
  DriveInput gather_input();
  Routine start_sequence();
  void steady_yaw(Rigidbody& rb, float forward_speed, const glm::vec3& up);
  void watch_hung(Rigidbody& rb, const DriveInput& in, float up_y);
  // 0..1: how far the steering asks beyond the turn the stability help allows at the speed.
  float corner_overreach(float forward_speed) const;
  // The steer (-1..1 of the speed's limit) that eases the heading along the nearest lane, or 0.
  float lane_align_steer() const;

  std::unique_ptr<RaycastVehicle> vehicle_;
  DriveInput applied_;
  float steer_current_ = 0.0f;  // degrees
  float key_steer_ = 0.0f;      // -1..1, what the held keys have built up
  float key_throttle_ = 0.0f;   // 0..1, what the held accelerator key has built up
  float unsteered_time_ = 0.0f;  // seconds since the driver last steered
  static constexpr float lane_align_wait = 0.6f;
  static constexpr float lane_align_seconds = 1.5f;
  float brake_still_time_ = 0.0f;  // seconds the brake has held the car still
  bool brake_stopped_car_ = false;  // the brake held now was pressed while the car rolled
  float upside_down_time_ = 0.0f;
  float hung_time_ = 0.0f;
  float hung_idle_time_ = 0.0f;
  bool starting_ = false;
};

}  // namespace rc
