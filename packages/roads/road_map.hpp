#pragma once
// Puts a scene's road network where drivers can find it: the autopilot asks the engine for this
// component and routes over the lanes when it is there. A car that falls out of the world is
// put back on the nearest lane, facing along it, at rest.
#include <functional>

#include "engine/component.hpp"
#include "packages/roads/road_network.hpp"

namespace rc {

class Rigidbody;

class RoadMap : public Script<RoadMap> {
 public:
  const RoadNetwork* network = nullptr;  // outlives the scene (the city keeps its own)
  // Bodies at least this heavy are cars; lighter things that fall out are left to the world.
  float recover_min_mass = 300.0f;
  float recover_height = 0.6f;  // above the lane
  int recovered = 0;            // read-out: bodies put back so far

  RoadMap() = default;
  // A copy listens for itself once enabled; it never inherits the original's hook.
  RoadMap(const RoadMap& other)
      : Script(other), network(other.network), recover_min_mass(other.recover_min_mass), recover_height(other.recover_height) {}

  static TypeInfo reflect();
  void on_enable() override;
  void on_disable() override;
  // Stands the body on the lane nearest to where it went over the edge; false when it is not a
  // car or there is no network.
  bool put_back(Rigidbody& body);

 private:
  std::function<void(Rigidbody&)> previous_;  // whoever listened before us still hears it
  bool hooked_ = false;
};

}  // namespace rc
