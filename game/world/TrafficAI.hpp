#pragma once
// A traffic car's look-ahead: three sensor rays, tried in order, the first that hits anything
// decides the frame. The front one stops for the player and traffic, the other two for cars and
// traffic; a clear way sets the cruising speed again.
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

class TrafficAI : public Script<TrafficAI> {
 public:
  Ref<WaypointFollower> wm;
  Ref<GameObject> car;   // front sensor point
  Ref<GameObject> car1;  // second sensor point
  Ref<GameObject> car2;  // third sensor point
  std::vector<Ref<GameObject>> tyres;

  static constexpr float sensor_range = 10.0f;
  static constexpr float brake_step = 0.15f;  // speed lost per frame while something is ahead
  static constexpr float cruise_speed = 4.0f;

  static TypeInfo reflect();
  void remap_refs(const CloneMap& map) override;

  void update() override;

 private:
  enum class Sense { clear, stop, hold };
  Sense sense(const GameObject& sensor, bool sees_player) const;
  void stop_car();
  void move_car();
  void spin_tyres(bool on);
};

}  // namespace rc
