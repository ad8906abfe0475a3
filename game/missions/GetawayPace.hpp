#pragma once
// A getaway car in traffic: it slows behind a car ahead in its lane, as any driver must, instead
// of driving through it, and picks up its own pace again once the way is clear. It keeps the
// chase a chase: its full pace with the chaser close behind, easing off the further back the
// chaser falls, yet never stopping, so a chaser who gives up still sees it escape.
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

  // The pace on a clear road with the chaser `gap` metres away.
  float pace_for(float gap) const;

  static constexpr float braking = 8.0f;       // m/s^2
  static constexpr float acceleration = 3.0f;  // m/s^2

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override {
    follower.remap(map);
    chaser.remap(map);
  }

  void fixed_update() override;
};

}  // namespace rc
