/*
 * Turns input into the aim of a nozzle and a water jet that can be switched on and off. Held keys,
 * the steering axis and the aim operations all change the same yaw and pitch, which place_jet
 * applies to the nozzle and, while spraying, passes on to the jet. Enabling brings the nozzle out
 * and disabling puts it away, with spray_again_ carrying an interrupted spray over to the next
 * enable.
 */
#include "game/missions/HoseControls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/particles.hpp"
#include "engine/ui.hpp"

namespace rc {

namespace {
// Limits for pitch, shared by the buttons and the held keys; yaw has no limit in update.
constexpr float lowest = -5.0f;
constexpr float highest = 45.0f;
}  // namespace

TypeInfo HoseControls::reflect() {
  return TypeBuilder<HoseControls>("HoseControls")
      .field("nozzle", &HoseControls::nozzle)
      .field("jet", &HoseControls::jet)
      .field("water", &HoseControls::water)
      .field("yaw", &HoseControls::yaw)
      .field("pitch", &HoseControls::pitch)
      .field("spraying", &HoseControls::spraying)
      .field("spray_button", &HoseControls::spray_button)
      .op("aim_left", &HoseControls::aim_left)
      .op("aim_right", &HoseControls::aim_right)
      .op("aim_up", &HoseControls::aim_up)
      .op("aim_down", &HoseControls::aim_down)
      .op("spray", &HoseControls::spray);
}

void HoseControls::aim_up() { pitch = std::min(highest, pitch + nudge); }
void HoseControls::aim_down() { pitch = std::max(lowest, pitch - nudge); }

// A toggle, so callers that want a given state must check spraying first, as on_enable does.
void HoseControls::spray() {
  spraying = !spraying;
  jet->set_active(spraying);
  if (spraying)
    water->play();
  else
    water->stop();
  show_state();
}

void HoseControls::show_state() {
  if (Button* b = spray_button.get_if()) b->label = spraying ? "STOP" : "SPRAY";
}

void HoseControls::update() {
  const Input& in = engine().input();
  const float dt = engine().time().delta();
  // Keys still held from driving must not swing the hose. The flag stays set until all four are
  // released and the axis is within 0.2 of centre in the same frame; after that only on_enable
  // sets it again.
  if (keys_from_driving_)
    keys_from_driving_ = in.held(Action::left) || in.held(Action::right) || in.held(Action::accelerate) ||
                         in.held(Action::brake) || std::abs(in.steer_axis) > 0.2f;
  if (keys_from_driving_) {
    // Spraying works at once, even while aiming still waits for the driving keys to be released.
    if (in.pressed(Action::handbrake) || in.pressed(Action::horn)) spray();
    return place_jet();
  }
  // Axis and keys add up, and left and right held together cancel out. Scaling by dt keeps the
  // turning speed independent of the frame rate.
  yaw += (in.steer_axis + (in.held(Action::right) ? 1.0f : 0.0f) - (in.held(Action::left) ? 1.0f : 0.0f)) * turn_rate * dt;
  const float lift = (in.held(Action::accelerate) ? 1.0f : 0.0f) - (in.held(Action::brake) ? 1.0f : 0.0f);
  pitch = std::clamp(pitch + lift * turn_rate * dt, lowest, highest);
  // Comes before place_jet, so a jet switched on in this frame is already placed at the nozzle.
  if (in.pressed(Action::handbrake) || in.pressed(Action::horn)) spray();
  place_jet();
}

// The hose is on the roof only while its controls are in use.
void HoseControls::on_enable() {
  if (GameObject* n = nozzle.get_if()) n->set_active(true);
  keys_from_driving_ = true;
  // spray uses jet and water without checking them, so both are tested here; the test of spraying
  // keeps the toggle from switching a running jet off.
  if (spray_again_ && !spraying && jet.get_if() && water.get_if()) spray();
  spray_again_ = false;
  show_state();
}

void HoseControls::on_disable() {
  if (GameObject* n = nozzle.get_if()) n->set_active(false);
  // Must be saved before spraying is cleared below, or the next enable would not resume the jet.
  spray_again_ = spraying;
  if (!spraying) return;
  if (GameObject* j = jet.get_if()) j->set_active(false);
  if (ParticleSystem* w = water.get_if()) w->stop();
  spraying = false;
  show_state();
}

void HoseControls::place_jet() {
  // Pitch is negated so that a larger value, as aim_up gives, tips the nozzle upwards.
  nozzle->set_local_euler({-pitch, yaw, 0.0f});
  if (!spraying) return;
  // The jet's collider reaches out along the nozzle, so the water meets what it is aimed at.
  jet->set_position(nozzle->position());
  jet->set_rotation(nozzle->rotation());
}

}  // namespace rc
