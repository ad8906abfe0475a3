#pragma once
// A race's start a newcomer can read and make: "3", "2", "1" over the last seconds of the start
// cutscene, "GO!" the moment the rivals set off, the player's engine started in time to be
// running by then, and the rivals pulling away from the line as cars do instead of jumping to
// their pace from a standstill.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class VehicleController;

class RaceStartCue : public Script<RaceStartCue> {
 public:
  Ref<GameObject> cutscene;      // optional: the start cutscene, whose end sets the rivals off
  float cutscene_seconds = 0.0f;  // the length of its clip
  Ref<VehicleController> player;
  std::vector<Ref<GameObject>> rivals;  // each with a waypoint follower, still until the start
  Ref<GameObject> panel;                // shown while the count is up
  Ref<Text> label;
  // Optional: where "GO!" shows instead, clear of what the player needs once driving (the count
  // shows over the cutscene's shot, "GO!" over the chase view and its guidance arrow).
  Ref<GameObject> go_panel;
  Ref<Text> go_label;

  float count_seconds = 3.0f;  // the count ends with the cutscene
  float go_seconds = 1.2f;     // how long "GO!" stays up
  float launch = 2.5f;         // m/s^2 the rivals gain from the line up to their pace

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override;

  void on_start() override;
  void late_update() override;  // after the routines: "GO!" the frame the rivals leave
  void fixed_update() override;

  // What the cue shows `remaining` seconds before the set-off: "3", "2", "1", or nothing while
  // the count has yet to begin.
  static std::string count_text(float remaining, float count_seconds);

 private:
  enum class Phase { waiting, counting, go, done };
  bool rivals_away() const;
  void show(const std::string& text, bool go = false);

  Phase phase_ = Phase::waiting;
  float clock_ = 0.0f;  // scaled seconds into the current phase
  std::vector<float> paces_;
  bool launching_ = false;
};

}  // namespace rc
