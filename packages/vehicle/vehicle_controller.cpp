#include "packages/vehicle/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/roads/road_map.hpp"
#include "packages/vehicle/autopilot.hpp"

namespace rc {

namespace {
constexpr float gravity = 9.81f;
// Below this speed (m/s) the pedals change meaning: brake becomes reverse and the car is held.
constexpr float creep_speed = 0.6f;
// Newtons that hold a car still when no pedal is pressed, so it does not creep on a slope.
constexpr float hold_brake = 2500.0f;
// The most the stability help brakes with, in g, when a turn is asked for beyond the tyres.
constexpr float corner_brake_g = 0.25f;

float clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
float move_toward(float from, float to, float step) {
  if (from < to) return std::min(from + step, to);
  return std::max(from - step, to);
}
}  // namespace

VehicleController::VehicleController(const VehicleController& other)
    : Script(other),
      tuning(other.tuning),
      engine_running(other.engine_running),
      use_device_input(other.use_device_input),
      driving_controls(other.driving_controls),
      engine_start_delay(other.engine_start_delay),
      wheel_models(other.wheel_models),
      on_engine_start(other.on_engine_start),
      on_engine_running(other.on_engine_running),
      on_upside_down(other.on_upside_down),
      upside_down_seconds(other.upside_down_seconds),
      hung_seconds(other.hung_seconds),
      hung_idle_seconds(other.hung_idle_seconds) {}

VehicleController::VehicleController() = default;
VehicleController::VehicleController(const CarTuning& t) : tuning(t) {}
VehicleController::~VehicleController() = default;

TypeInfo VehicleController::reflect() {
  TypeInfo info = TypeBuilder<VehicleController>("VehicleController")
                      .field("engine_running", &VehicleController::engine_running)
                      .field("use_device_input", &VehicleController::use_device_input)
                      .field("controls_covered", &VehicleController::controls_covered)
                      .field("speed_kmh", &VehicleController::speed_kmh)
                      .field("gear", &VehicleController::gear)
                      .field("rpm", &VehicleController::rpm)
                      .field("braking", &VehicleController::braking)
                      .field("reversing", &VehicleController::reversing)
                      .field("steer_angle", &VehicleController::steer_angle)
                      .field("wheel_models", &VehicleController::wheel_models)
                      .op("StartEngine", &VehicleController::StartEngine)
                      .op("StopEngine", &VehicleController::StopEngine)
                      .op("Recover", &VehicleController::recover);
  auto tuning_field = [&](const char* name, float CarTuning::*member) {
    info.fields.push_back({name, [member](Component& c) { return field_value(static_cast<VehicleController&>(c).tuning.*member); }});
  };
  tuning_field("high_speed_steer_angle", &CarTuning::high_speed_steer_angle);
  tuning_field("high_speed_steer_speed", &CarTuning::high_speed_steer_speed);
  tuning_field("max_steer_angle", &CarTuning::max_steer_angle);
  tuning_field("max_speed_kmh", &CarTuning::max_speed_kmh);
  return info;
}

Rigidbody* VehicleController::body() const { return object().get<Rigidbody>(); }

void VehicleController::on_enable() { ensure_vehicle(); }

void VehicleController::on_disable() {
  // A sequence cut short by deactivation starts again from the button.
  starting_ = false;
  external_input = {};
}

void VehicleController::ensure_vehicle() {
  if (vehicle_ && vehicle_->valid()) return;
  vehicle_.reset();
  Rigidbody* rb = body();
  if (!rb) {
    log().warning("VehicleController on '" + object().path() + "' has no Rigidbody; the car cannot drive");
    return;
  }
  if (!rb->live()) return;
  rb->mass = tuning.mass;
  rb->center_of_mass = {0.0f, tuning.center_of_mass_y(), 0.0f};
  rb->angular_drag = 0.8f;
  VehicleDef def;
  def.suspension_stiffness = tuning.suspension_stiffness;
  def.friction_slip = tuning.grip;
  def.roll_influence = tuning.roll_influence;
  def.max_suspension_travel = std::max(0.1f, tuning.suspension_rest);
  vehicle_ = PhysicsWorld::of(engine()).create_vehicle(*rb, def);
  const float x = tuning.track * 0.5f;
  const float z = tuning.wheelbase * 0.5f;
  const float y = tuning.wheel_connection_y();
  const glm::vec3 spots[4] = {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
  for (int i = 0; i < 4; ++i) {
    WheelDef w;
    w.connection = spots[i];
    w.radius = tuning.wheel_radius;
    w.suspension_rest = tuning.suspension_rest;
    w.front = i < 2;
    vehicle_->add_wheel(w);
  }
}

float VehicleController::steer_limit(float kmh) const {
  const float full = tuning.high_speed_steer_speed;
  const float t = full > 0.0f ? std::clamp(std::abs(kmh) / full, 0.0f, 1.0f) : 1.0f;
  return tuning.max_steer_angle + (tuning.high_speed_steer_angle - tuning.max_steer_angle) * t;
}

float VehicleController::key_steer_share(float kmh) const {
  const float from = tuning.key_full_lock_kmh;
  const float to = std::max(from + 1.0f, tuning.key_fade_kmh);
  const float t = std::clamp((std::abs(kmh) - from) / (to - from), 0.0f, 1.0f);
  const float smooth = t * t * (3.0f - 2.0f * t);  // no step in the steering as the speed crosses either end
  return 1.0f + (tuning.key_high_speed_share - 1.0f) * smooth;
}

VehicleController::BrakeSplit VehicleController::brake_split(float pedal) const {
  const float total = pedal * tuning.brake_force;
  BrakeSplit s{.front_wheel = total * 0.3f, .rear_wheel = total * 0.2f};
  if (tuning.brake_grip_share <= 0.0f || total <= 0.0f) return s;
  // Each axle's load as the stop itself shifts weight forward; asking no more of a wheel than
  // its share of that keeps it turning, so the tail stays behind the nose.
  const float weight = tuning.mass * gravity;
  const float decel = std::min(total / tuning.mass, tuning.grip * gravity);
  const float height = std::max(0.0f, tuning.center_of_mass_y());
  const float shift = tuning.mass * decel * height / std::max(0.5f, tuning.wheelbase);
  const float front_axle = 0.5f * weight + shift;
  const float rear_axle = std::max(0.0f, 0.5f * weight - shift);
  const float share = tuning.brake_grip_share * tuning.grip;
  // Split by load rather than by a fixed ratio: the front takes what the rear cannot.
  const float front_cap = share * front_axle * 0.5f;
  const float rear_cap = share * rear_axle * 0.5f;
  const float rear = std::min(total * rear_axle / weight * 0.5f, rear_cap);
  const float front = std::min(total * 0.5f - rear, front_cap);
  return {.front_wheel = front, .rear_wheel = rear};
}

float VehicleController::corner_overreach(float v) const {
  if (tuning.stability <= 0.0f || v < 5.0f) return 0.0f;
  const float wanted = std::abs(v * std::tan(glm::radians(steer_current_)) / std::max(0.5f, tuning.wheelbase));
  const float comfortable = std::max(0.1f, tuning.corner_assist_g) * gravity / v;
  return tuning.stability * std::clamp((wanted / comfortable - 1.0f) / 0.6f, 0.0f, 1.0f);
}

void VehicleController::steady_yaw(Rigidbody& rb, float v, const glm::vec3& up) {
  // Walking pace and reversing are left alone: a parking turn needs all the swing it has.
  const float low = 3.0f;
  if (v < low) return;
  const float yaw = glm::dot(rb.angular_velocity(), up);
  const float wanted = v * std::tan(glm::radians(steer_current_)) / std::max(0.5f, tuning.wheelbase);
  const float most = tuning.stability_lateral_g * gravity / v;
  const float allowed = std::clamp(wanted, -most, most);
  // Only a yaw beyond the allowed one is taken away: the help never turns the car for the driver.
  float excess = 0.0f;
  if (yaw * allowed < 0.0f) excess = yaw;
  else if (std::abs(yaw) > std::abs(allowed)) excess = yaw - allowed;
  const float fade_in = std::clamp((v - low) / 3.0f, 0.0f, 1.0f);
  const float rate = 10.0f * tuning.stability * fade_in;  // 1/s: the excess shrinks this fast
  const float cut = excess * std::min(1.0f, rate * Time::fixed_delta);
  rb.add_torque(-up * cut, ForceMode::velocity_change);
}

DriveInput VehicleController::gather_input() {
  DriveInput d;
  float keys = 0.0f;
  float axis = 0.0f;
  const GameObject* controls = driving_controls.get_if();
  const bool taken_away = use_device_input && !controls_covered && controls && !controls->active_in_hierarchy();
  if (use_device_input && !controls_covered && !taken_away) {
    const Input& in = engine().input();
    // Like the steer, a held key builds the pedal: part of it at once, all of it after a moment.
    const bool key = in.held(Action::accelerate);
    if (!key) key_throttle_ = 0.0f;
    else if (key_throttle_ <= 0.0f || tuning.key_throttle_build <= 0.0f) key_throttle_ = tuning.key_throttle_build > 0.0f ? tuning.key_throttle_start : 1.0f;
    else key_throttle_ = std::min(1.0f, key_throttle_ + Time::fixed_delta * (1.0f - tuning.key_throttle_start) / tuning.key_throttle_build);
    d.throttle = std::max(key_throttle_, clean(in.throttle_axis, 0.0f, 1.0f));
    d.brake = std::max(in.held(Action::brake) ? 1.0f : 0.0f, clean(in.brake_axis, 0.0f, 1.0f));
    keys = (in.held(Action::right) ? 1.0f : 0.0f) - (in.held(Action::left) ? 1.0f : 0.0f);
    axis = clean(in.steer_axis, -1.0f, 1.0f);
    d.handbrake = in.held(Action::handbrake);
  }
  const DriveInput& e = external_input;
  d.throttle = std::max(d.throttle, clean(e.throttle, 0.0f, 1.0f));
  const bool script_brake = clean(e.brake, 0.0f, 1.0f) > 0.0f && !e.brake_by_player;
  d.brake_by_player = (d.brake > 0.0f || e.brake_by_player) && !script_brake;
  d.brake = std::max(d.brake, clean(e.brake, 0.0f, 1.0f));
  const float es = clean(e.steer, -1.0f, 1.0f);
  if (e.steer_keys) {
    if (std::abs(es) > std::abs(keys)) keys = es > 0.0f ? 1.0f : (es < 0.0f ? -1.0f : 0.0f);
  } else if (std::abs(es) > std::abs(axis)) {
    axis = es;
  }
  d.handbrake = d.handbrake || e.handbrake;
  // Taken away at speed (the fire stop's hose), the car stops where it is rather than coasting
  // on past the stop with nothing left to brake it.
  // The brakes while it rolls, then the handbrake: a brake held at a standstill backs a car up.
  if (taken_away && d.throttle <= 0.0f) {
    if (std::abs(speed_kmh) > 2.0f) {
      d.brake = 1.0f;
      d.brake_by_player = false;
    } else {
      d.handbrake = true;
    }
  }

  // Keys build the steer with hold time; turning the other way first unwinds, twice as fast.
  const float dt = Time::fixed_delta;
  if (keys != 0.0f) {
    const float build = tuning.key_steer_build + tuning.key_steer_build_per_kmh * std::abs(speed_kmh);
    const bool unwinding = key_steer_ * keys < 0.0f;
    const float rate = unwinding ? 2.0f * tuning.key_steer_return : 1.0f / std::max(0.05f, build);
    key_steer_ = std::clamp(key_steer_ + keys * rate * dt, -1.0f, 1.0f);
    if (key_steer_ * keys >= 0.0f && std::abs(key_steer_) < tuning.key_steer_start) key_steer_ = keys * tuning.key_steer_start;
  } else {
    key_steer_ = move_toward(key_steer_, 0.0f, tuning.key_steer_return * dt);
  }
  d.steer_keys = std::abs(axis) <= std::abs(key_steer_);
  d.steer = d.steer_keys ? key_steer_ : axis;
  // The help waits a moment after the driver's own steering, so a tap still changes lanes.
  unsteered_time_ = d.steer == 0.0f && keys == 0.0f ? unsteered_time_ + dt : 0.0f;
  if (unsteered_time_ >= lane_align_wait && use_device_input && !taken_away) {
    const Autopilot* pilot = object().get<Autopilot>();
    if (!pilot || pilot->status != Autopilot::Status::driving) {
      d.steer = lane_align_steer();
      d.steer_keys = false;
    }
  }
  return d;
}

float VehicleController::lane_align_steer() const {
  if (tuning.lane_align_degrees <= 0.0f || speed_kmh < 15.0f) return 0.0f;
  const RoadMap* map = engine().component<RoadMap>();
  if (!map || !map->network) return 0.0f;
  glm::vec3 fwd = object().forward();
  fwd.y = 0.0f;
  if (glm::length(fwd) < 0.5f) return 0.0f;
  fwd = glm::normalize(fwd);
  // Near enough to be driving along it: on the road or its pavement.
  const auto lane = map->network->nearest(object().position(), fwd);
  if (!lane || lane->distance > 9.0f) return 0.0f;
  const float off = std::atan2(fwd.x * lane->direction.z - fwd.z * lane->direction.x, glm::dot(fwd, lane->direction));
  if (std::abs(glm::degrees(off)) > tuning.lane_align_degrees) return 0.0f;
  // A wheel angle that takes the error out over a couple of seconds, at most a nudge of the wheel.
  const float v = speed_kmh / 3.6f;
  const float wheel = glm::degrees(std::atan(tuning.wheelbase * off / (lane_align_seconds * v)));
  return std::clamp(-wheel / std::max(1.0f, steer_limit(speed_kmh)), -0.3f, 0.3f);
}

void VehicleController::fixed_update() {
  ensure_vehicle();
  if (!vehicle_) return;
  Rigidbody& rb = *body();
  RaycastVehicle& car = *vehicle_;
  const float dt = Time::fixed_delta;

  // Settings the tuning panel may have changed.
  rb.mass = tuning.mass;
  for (int i = 0; i < 4; ++i) car.set_grip(i, tuning.grip);

  const DriveInput in = gather_input();
  applied_ = in;
  const float v = rb.is_kinematic() ? 0.0f : car.forward_speed();
  speed_kmh = v * 3.6f;

  // Pedals: the brake slows a car rolling forward and reverses a stopped one; the accelerator
  // brakes a car rolling backward.
  float drive = 0.0f;
  float brake = 0.0f;
  if (in.throttle > 0.0f) {
    if (v < -creep_speed) {
      brake = std::max(brake, in.throttle);
    } else {
      drive = in.throttle;
    }
  }
  // Braking to a stop keeps the car there for reverse_delay before the same pedal backs it up.
  const bool held_still = in.brake > 0.0f && in.throttle <= 0.0f && v <= creep_speed;
  brake_still_time_ = held_still ? brake_still_time_ + dt : 0.0f;
  if (in.brake <= 0.0f) brake_stopped_car_ = false;
  else if (v > creep_speed) brake_stopped_car_ = true;
  if (in.brake > 0.0f) {
    if (v > creep_speed) {
      brake = std::max(brake, in.brake);
      drive = 0.0f;
    } else if (in.throttle <= 0.0f) {
      // A player still on the pedal that stopped the car is waiting at a junction, not asking
      // for reverse: that hold lasts longer than a fresh press at a standstill.
      const float player_wait = std::max(tuning.device_reverse_delay, brake_stopped_car_ ? tuning.device_stop_hold : 0.0f);
      const float wait = in.brake_by_player ? std::max(tuning.reverse_delay, player_wait) : tuning.reverse_delay;
      if (v > -creep_speed && brake_still_time_ < wait) {
        brake = std::max(brake, in.brake);
      } else {
        drive = -in.brake;
      }
    }
  }
  if (!engine_running) drive = 0.0f;
  // Keys asking for a tighter turn than the tyres hold at this speed: the help eases off the
  // power and brakes a little, so the car slows into the turn instead of running wide into the
  // kerb. A stick or a script picks its own angle and speed.
  // First the power goes, then the front brakes come on (a driven wheel ignores its brake, and
  // braking the rear in a turn would swing the tail out).
  float assist_brake = 0.0f;
  if (const float over = in.steer_keys ? corner_overreach(v) : 0.0f; over > 0.0f) {
    if (drive > 0.0f) drive *= std::max(0.0f, 1.0f - over / 0.4f);
    assist_brake = std::max(0.0f, (over - 0.4f) / 0.6f) * corner_brake_g * tuning.mass * gravity;
  }
  braking = in.brake > 0.0f && v > creep_speed;
  reversing = v < -creep_speed || drive < 0.0f;

  const float speed = std::abs(v);
  float force = 0.0f;
  // The governor eases the pull off near the limit instead of cutting it, so the car settles on
  // its limit rather than surging round it.
  auto governed = [&](float kmh, float limit) {
    return std::clamp((limit - kmh) / std::max(0.5f, tuning.governor_band), 0.0f, 1.0f);
  };
  if (drive > 0.0f) {
    force = std::min(tuning.max_drive_force, tuning.engine_power / std::max(speed, 1.0f)) * drive *
            governed(speed_kmh, tuning.max_speed_kmh);
  } else if (drive < 0.0f) {
    force = -0.6f * tuning.max_drive_force * -drive * governed(-speed_kmh, tuning.reverse_speed_kmh);
  }
  if (force != 0.0f && tuning.hill_assist > 0.0f && !rb.is_kinematic()) {
    const float climb = (object().rotation() * glm::vec3(0, 0, 1)).y * (force > 0.0f ? 1.0f : -1.0f);
    if (climb > 0.0f) force += (force > 0.0f ? 1.0f : -1.0f) * tuning.hill_assist * tuning.mass * gravity * climb;
  }
  const int first_driven = tuning.rear_wheel_drive ? 2 : 0;
  for (int i = 0; i < 4; ++i) car.set_engine_force(i, (i == first_driven || i == first_driven + 1) ? force * 0.5f : 0.0f);

  // Brakes lean to the front; the handbrake works the rear only and lets the tail slide.
  const bool idle = drive == 0.0f && brake == 0.0f && speed < creep_speed;
  const BrakeSplit split = brake_split(brake);
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    float b = front ? std::max(split.front_wheel, assist_brake * 0.5f) : split.rear_wheel;
    if (in.handbrake && !front) b += tuning.handbrake_force * 0.5f;
    if (idle) b = std::max(b, hold_brake * 0.25f);
    else if (drive == 0.0f && brake == 0.0f) b = std::max(b, tuning.coast_brake * 0.25f);
    car.set_brake(i, b);
  }
  if (in.handbrake) {
    car.set_grip(2, tuning.handbrake_rear_grip);
    car.set_grip(3, tuning.handbrake_rear_grip);
  }

  // Steering narrows with speed and turns at a finite rate, so a tap is not a full lock.
  const float limit = steer_limit(speed_kmh) * (in.steer_keys ? key_steer_share(speed_kmh) : 1.0f);
  const float target = in.steer * limit;
  const bool widening = std::abs(target) > std::abs(steer_current_) && target * steer_current_ >= 0.0f;
  steer_current_ = move_toward(steer_current_, target, (widening ? tuning.steer_rate : tuning.steer_return_rate) * dt);
  steer_angle = steer_current_;
  car.set_steering(0, glm::radians(steer_current_));
  car.set_steering(1, glm::radians(steer_current_));

  if (!rb.is_kinematic()) {
    const glm::quat rot = object().rotation();
    const glm::vec3 fwd = rot * glm::vec3(0, 0, 1);
    const glm::vec3 up = rot * glm::vec3(0, 1, 0);
    const glm::vec3 right = rot * glm::vec3(1, 0, 0);
    // Air drag and rolling resistance along the car's heading.
    if (speed > 0.05f) {
      const float resist = tuning.air_drag * v * v + tuning.rolling_resistance * tuning.mass * gravity;
      rb.add_force(-fwd * (v > 0.0f ? resist : -resist));
    }
    rb.add_force(-up * tuning.downforce * v * v);
    if (tuning.stability > 0.0f && up.y > 0.5f) steady_yaw(rb, v, up);
    // An arcade stabiliser: rolls the body back toward level and damps the roll rate.
    if (tuning.anti_roll > 0.0f && up.y > 0.2f) {
      const float roll = -right.y;
      const float roll_rate = glm::dot(rb.angular_velocity(), fwd);
      const float gain = tuning.anti_roll * tuning.mass;
      rb.add_torque(fwd * (roll * gain * 12.0f - roll_rate * gain * 1.5f));
    }
    // On its roof or side and nearly still: report it, or put it back on its wheels.
    if (up.y < 0.3f && glm::length(rb.velocity()) < 2.0f) {
      upside_down_time_ += dt;
      if (upside_down_time_ >= upside_down_seconds) {
        upside_down_time_ = 0.0f;
        if (on_upside_down) {
          on_upside_down(*this);
        } else {
          recover();
        }
      }
    } else {
      upside_down_time_ = 0.0f;
    }
    watch_hung(rb, in, up.y);
  }

  // A gear read-out for sound and the HUD: even slices of the speed range.
  const int gears = std::max(1, tuning.gears);
  const float slice = std::max(1.0f, tuning.max_speed_kmh / static_cast<float>(gears));
  if (reversing) {
    gear = 0;
    rpm = 900.0f + 4000.0f * std::min(1.0f, speed * 3.6f / std::max(1.0f, tuning.reverse_speed_kmh));
  } else {
    const float kmh = std::max(0.0f, speed_kmh);
    gear = std::clamp(1 + static_cast<int>(kmh / slice), 1, gears);
    const float in_gear = (kmh - static_cast<float>(gear - 1) * slice) / slice;
    rpm = engine_running ? 900.0f + 5600.0f * std::clamp(in_gear, 0.0f, 1.0f) : 0.0f;
  }
}

void VehicleController::watch_hung(Rigidbody& rb, const DriveInput& in, float up_y) {
  int touching = 0;
  for (int i = 0; i < vehicle_->wheel_count(); ++i) touching += vehicle_->wheel(i).in_contact ? 1 : 0;
  const bool hung = touching < 3 && up_y >= 0.3f && glm::length(rb.velocity()) < 0.7f;
  const bool pedal = in.throttle > 0.0f || in.brake > 0.0f;
  hung_time_ = hung && pedal ? hung_time_ + Time::fixed_delta : 0.0f;
  hung_idle_time_ = hung ? hung_idle_time_ + Time::fixed_delta : 0.0f;
  if (hung_time_ < hung_seconds && hung_idle_time_ < hung_idle_seconds) return;
  hung_time_ = 0.0f;
  hung_idle_time_ = 0.0f;
  RoadMap* map = engine().component<RoadMap>();
  if (map && map->put_back(rb)) {
    steer_current_ = 0.0f;
    key_steer_ = 0.0f;
  }
}

void VehicleController::update() {
  if (!vehicle_ || !vehicle_->valid()) return;
  const int n = std::min<int>(static_cast<int>(wheel_models.size()), vehicle_->wheel_count());
  for (int i = 0; i < n; ++i) {
    GameObject* w = wheel_models[static_cast<std::size_t>(i)].get_if();
    if (!w) continue;
    const WheelState s = vehicle_->wheel(i);
    w->set_position(s.position);
    w->set_rotation(s.orientation);
  }
}

void VehicleController::StartEngine() {
  if (engine_running || starting_) return;
  starting_ = true;
  if (on_engine_start) on_engine_start(*this);
  if (!starting_) return;  // a hook switched the car off
  start_routine(start_sequence());
}

Routine VehicleController::start_sequence() {
  co_await wait_seconds(engine_start_delay);
  starting_ = false;
  engine_running = true;
  log().info("engine running: " + object().name);
  if (on_engine_running) on_engine_running(*this);
}

void VehicleController::StopEngine() {
  engine_running = false;
  starting_ = false;
  stop_routines();
}

void VehicleController::recover() {
  Rigidbody* rb = body();
  if (!rb) return;
  glm::vec3 pos = object().position();
  glm::vec3 fwd = object().forward();
  fwd.y = 0.0f;
  if (glm::dot(fwd, fwd) < 1e-6f) fwd = glm::vec3(0, 0, 1);
  fwd = glm::normalize(fwd);
  // Stand it on whatever is below, a little above it.
  PhysicsWorld& world = PhysicsWorld::of(engine());
  auto hit = world.raycast(pos + glm::vec3(0, 3.0f, 0), glm::vec3(0, -1, 0), 20.0f);
  for (int tries = 0; hit && hit->rigidbody == rb && tries < 4; ++tries)
    hit = world.raycast(hit->point + glm::vec3(0, -0.05f, 0), glm::vec3(0, -1, 0), 20.0f);
  if (hit && hit->rigidbody != rb) pos.y = hit->point.y + 0.2f;
  const glm::quat rot = glm::angleAxis(std::atan2(fwd.x, fwd.z), glm::vec3(0, 1, 0));
  rb->teleport(pos, rot);
  steer_current_ = 0.0f;
  key_steer_ = 0.0f;
  upside_down_time_ = 0.0f;
  hung_time_ = 0.0f;
  hung_idle_time_ = 0.0f;
  log().info("car put back on its wheels: " + object().name);
}

}  // namespace rc
