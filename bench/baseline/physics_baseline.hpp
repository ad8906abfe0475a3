#pragma once
// The physics benchmark's yardstick: a world built straight on Bullet from a plain description
// (a triangle ground, static boxes, sphere triggers, kinematic movers on loops and one raycast
// car), stepped with no scene objects and no events. `roadcall --bench physics` builds the same
// world through our layer and compares the two in one run. It is matched where it counts: the
// statics are bodies the wheel rays see, the rays skip the car itself, and the car drives its
// route on its wheels, so both sides do the same work.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace rc {

struct StaticBox {
  glm::vec3 center, size;
};
struct Mover {  // a kinematic body driven round a closed loop
  std::vector<glm::vec3> loop;
  float speed;
  glm::vec3 size;  // box (cars) or x = radius, y = height (people)
  bool person;
};
struct BaselineCar {
  float mass, width, body_height, length, body_center_y, com_y;
  float track, wheelbase, connection_y, suspension_rest, wheel_radius;
  float stiffness, compression, relaxation, max_travel, grip, roll_influence, drive_force;
};
struct Layout {
  std::vector<glm::vec3> ground_vertices;
  std::vector<std::uint32_t> ground_indices;
  std::vector<StaticBox> statics;
  std::vector<glm::vec3> triggers;  // spheres of radius 0.6
  std::vector<Mover> movers;
  float car_kmh = 20.0f;    // the player holds this speed
  float car_steer = 0.25f;  // radians
  glm::vec3 car_start{0.0f};  // on the ground, between the wheels
  float car_yaw = 0.0f;       // radians about +y; 0 faces +z
  BaselineCar car{};
};

// Position on a closed loop after travelling `s` metres, and the heading there.
glm::vec3 along_loop(const std::vector<glm::vec3>& loop, float s, glm::vec3* heading);

class BaselineWorld {
 public:
  explicit BaselineWorld(const Layout& layout);
  ~BaselineWorld();
  BaselineWorld(const BaselineWorld&) = delete;
  BaselineWorld& operator=(const BaselineWorld&) = delete;
  // One step of 0.02 s; returns the milliseconds spent in Bullet (and setting the movers).
  double step();
  int wheels_in_contact() const;
  glm::vec3 car_position() const;  // of the chassis' centre of mass

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rc
