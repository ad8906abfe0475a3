#pragma once
// A getaway car in traffic: it slows behind a car ahead in its lane, as any driver must, instead
// of driving through it, and picks up its own pace again once the way is clear. It keeps the
// chase a chase: its full pace with the chaser close behind, easing off the further back the
// chaser falls, yet never stopping, so a chaser who gives up still sees it escape. Nor does it
// outrun a chaser who keeps at it: it runs a little slower than the chaser drives, so a careful
// driver below its full pace still closes in, and after each hit it flees at its full pace for a
// moment, so every hit is a new one.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class WaypointFollower;

class GetawayPace : public Script<GetawayPace> {
 public:
  Ref<WaypointFollower> follower;  // on the same car; its speed is what this sets
  float pace = 9.0f;               // m/s on a clear road
  float look_ahead = 9.0f;         // metres beyond its nose
  float length = 4.4f;             // metres, nose to tail
  Ref<GameObject> chaser;          // none: always its full pace
  float near = 120.0f;             // metres: the chaser this close gets the full pace
  float far = 240.0f;              // metres: from this far back, the least pace
  float far_pace = 5.0f;           // m/s

  float chaser_share = 0.8f;       // of the chaser's speed, the most it runs at below its full pace
  float burst_seconds = 2.0f;      // at its full pace after a hit

  // The pace on a clear road with the chaser `gap` metres away.
  float pace_for(float gap) const;
  // The same against a chaser driving at `chaser_mps` m/s.
  float pace_against(float gap, float chaser_mps) const;

  // Read-out: the chaser's speed, averaged over several seconds, that the pace answers to.
  float chaser_speed = 0.0f;

  static constexpr float braking = 8.0f;       // m/s^2
  static constexpr float acceleration = 3.0f;  // m/s^2
  static constexpr float chaser_smoothing = 6.0f;  // seconds

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    follower.remap(map);
    chaser.remap(map);
  }

  void fixed_update() override;
  void on_collision_enter(const Collision& collision) override;

 private:
  float burst_left_ = 0.0f;
  bool primed_ = false;
};

}  // namespace rc
