#pragma once
// A getaway car in traffic: it slows behind a car ahead in its lane, as any driver must, instead
// of driving through it, and picks up its own pace again once the way is clear.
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

  static constexpr float braking = 8.0f;       // m/s^2
  static constexpr float acceleration = 3.0f;  // m/s^2

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override { follower.remap(map); }

  void fixed_update() override;
};

}  // namespace rc
