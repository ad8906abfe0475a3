/*
 * Runs a race start through one-way phases: waiting, counting, go, done. late_update begins the
 * count when the cutscene becomes active and moves to go once a rival's follower is enabled, which
 * also sets `launching_`. From then on fixed_update raises the rivals' speeds to the paces
 * on_start recorded, so on_start has to run before the followers are enabled.
 */
#include "game/missions/RaceStartCue.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/time.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo RaceStartCue::reflect() {
  return TypeBuilder<RaceStartCue>("RaceStartCue")
      .field("cutscene", &RaceStartCue::cutscene)
      .field("cutscene_seconds", &RaceStartCue::cutscene_seconds)
      .field("player", &RaceStartCue::player)
      .field("rivals", &RaceStartCue::rivals)
      .field("panel", &RaceStartCue::panel)
      .field("label", &RaceStartCue::label)
      .field("go_panel", &RaceStartCue::go_panel)
      .field("go_label", &RaceStartCue::go_label)
      .field("count_seconds", &RaceStartCue::count_seconds)
      .field("go_seconds", &RaceStartCue::go_seconds)
      .field("launch", &RaceStartCue::launch);
}

void RaceStartCue::remap_refs(const CloneMap& map) {
  cutscene.remap(map);
  player.remap(map);
  for (auto& r : rivals) r.remap(map);
  panel.remap(map);
  label.remap(map);
  go_panel.remap(map);
  go_label.remap(map);
}

// Rounding up holds each number for a second: 2.6 gives "3" and 0.4 gives "1". The small
// subtraction keeps 2.00005 at "2" instead of slipping back to "3", and the floor of 1 holds "1"
// if the rivals leave later than expected.
std::string RaceStartCue::count_text(float remaining, float count_seconds) {
  if (remaining > count_seconds) return {};
  const int n = std::max(1, static_cast<int>(std::ceil(remaining - 1e-4f)));
  return std::to_string(n);
}

void RaceStartCue::on_start() {
  // Their pace is what the scene set; from the line they build up to it.
  paces_.clear();
  // paces_ matches rivals by index, so each rival adds an entry, even one already moving, whose
  // speed is left as it is.
  for (Ref<GameObject>& r : rivals) {
    WaypointFollower& f = r->need<WaypointFollower>();
    paces_.push_back(f.speed);
    if (!f.enabled()) f.speed = 0.0f;
  }
  if (GameObject* p = panel.get_if()) p->set_active(false);
  if (GameObject* p = go_panel.get_if()) p->set_active(false);
}

// One rival under way is enough; unset ones and those without a follower are passed over.
bool RaceStartCue::rivals_away() const {
  return std::any_of(rivals.begin(), rivals.end(), [](const Ref<GameObject>& r) {
    const GameObject* car = r.get_if();
    const WaypointFollower* f = car ? car->get<WaypointFollower>() : nullptr;
    return f && f->enabled();
  });
}

// With both go_panel and go_label set, the text goes to one pair while the other is emptied and
// hidden, so the count and "GO!" are never up together. If either is missing, everything shows on
// `label`. Empty text hides a panel.
void RaceStartCue::show(const std::string& text, bool go) {
  const bool apart = go_panel.get_if() && go_label.get_if();
  label->text = go && apart ? std::string() : text;
  panel->set_active(!label->text.empty());
  if (!apart) return;
  go_label->text = go ? text : std::string();
  go_panel->set_active(!go_label->text.empty());
}

void RaceStartCue::late_update() {
  clock_ += engine().time().delta();
  if (phase_ == Phase::waiting && cutscene.get_if() && cutscene->active_in_hierarchy()) {
    phase_ = Phase::counting;
    clock_ = 0.0f;
  }
  // Accepted from waiting as well, so a race without a cutscene still gets its "GO!" and its
  // launch.
  if ((phase_ == Phase::waiting || phase_ == Phase::counting) && rivals_away()) {
    phase_ = Phase::go;
    clock_ = 0.0f;
    launching_ = true;
    show("GO!", true);
    return;
  }
  if (phase_ == Phase::counting) {
    // A 5 second cutscene with a 3 second count shows nothing for its first 2 seconds.
    const float remaining = cutscene_seconds - clock_;
    const std::string text = count_text(remaining, count_seconds);
    // Its start takes a moment: begun with the count, the engine runs by the time the car is free.
    if (!text.empty())
      if (VehicleController* car = player.get_if(); car && !car->engine_running && !car->starting()) car->StartEngine();
    show(text);
  } else if (phase_ == Phase::go && clock_ >= go_seconds) {
    phase_ = Phase::done;
    show({}, true);
  }
}

void RaceStartCue::fixed_update() {
  if (!launching_) return;
  bool all_up = true;
  for (std::size_t i = 0; i < rivals.size() && i < paces_.size(); ++i) {
    GameObject* car = rivals[i].get_if();
    WaypointFollower* f = car ? car->get<WaypointFollower>() : nullptr;
    if (!f || !f->enabled()) continue;
    // Capping at the recorded pace lets the test below come true exactly. At the default launch of
    // 2.5, a pace of 10 is reached from rest in 4 seconds.
    f->speed = std::min(paces_[i], f->speed + launch * Time::fixed_delta);
    all_up = all_up && f->speed >= paces_[i];
  }
  launching_ = !all_up;
}

}  // namespace rc
