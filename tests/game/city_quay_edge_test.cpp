// A car driven slowly off the quay's edge can hang there, its front wheels over the water and its
// belly on the edge, where neither pedal moves it: the city puts it back on the nearest road.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/raycast_vehicle.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "packages/roads/road_map.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/car_tuning.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {
namespace {

struct QuayEdge {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  GameObject* car = nullptr;
  VehicleController* vc = nullptr;
  Rigidbody* body = nullptr;
  const RoadMap* map = nullptr;

  // The city car on the quay, 6 m from the edge, heading for the water at `yaw` (180 straight).
  QuayEdge(float x, float yaw) {
    log.set_quiet(true);
    PhysicsWorld::of(engine);
    engine.scenes().add("City", [](Engine& e) { build_city(e); });
    engine.load_scene_now("City");
    frames(2);
    map = engine.component<RoadMap>();
    car = &build_car(engine, city_setup(car_preset(0)), "PlayerCar");
    car->tag = "Player";
    car->set_position({x, 0.8f, city::quay_z + 6.0f});
    car->set_euler({0.0f, yaw, 0.0f});
    vc = car->get<VehicleController>();
    body = car->get<Rigidbody>();
    vc->engine_running = true;
    vc->use_device_input = false;
    frames(50);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  int wheels_down() const {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += vc->raycast_vehicle()->wheel(i).in_contact ? 1 : 0;
    return n;
  }
  float up_y() const { return (car->rotation() * glm::vec3(0, 1, 0)).y; }
  bool hung() const { return wheels_down() < 3 && glm::length(body->velocity()) < 0.5f && car->position().y < 0.0f; }
  // Creeps at walking pace until the car stops over the edge; false if it never hangs.
  bool creep_over() {
    int still = 0;
    for (int i = 0; i < 60 * 8 && still < 30; ++i) {
      vc->external_input.throttle = std::clamp((4.0f - vc->speed_kmh) * 0.3f + 0.1f, 0.0f, 1.0f);
      frames(1);
      still = hung() ? still + 1 : 0;
    }
    vc->external_input.throttle = 0.0f;
    return still >= 30;
  }
  // Seconds until the city puts the car back, holding `pedal`; -1 if not within `limit`.
  float until_put_back(float* pedal, float limit) {
    for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
      if (pedal) *pedal = 1.0f;
      frames(1);
      if (map->recovered > 0) {
        if (pedal) *pedal = 0.0f;
        return static_cast<float>(i) / 60.0f;
      }
    }
    if (pedal) *pedal = 0.0f;
    return -1.0f;
  }
};

TEST(QuayEdge, ACarHungOverTheEdgeComesBackOnTheRoad) {
  struct Case {
    const char* what;
    float x, yaw;
    bool reverse;  // the player's pedal: reverse, or none at all
    float within;  // seconds
  };
  const Case cases[] = {
      {"straight over, reversing", 85.0f, 180.0f, true, 4.0f},
      {"at an angle, reversing", -20.0f, 200.0f, true, 4.0f},
      {"straight over, hands off", 10.0f, 180.0f, false, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuayEdge f(c.x, c.yaw);
    ASSERT_TRUE(f.creep_over()) << "the car went over or stopped short instead of hanging";
    EXPECT_LT(f.up_y(), 0.995f) << "tilted towards the water";
    ASSERT_EQ(f.map->recovered, 0);
    if (!c.reverse) {
      f.frames(60 * 3);
      EXPECT_EQ(f.map->recovered, 0) << "a car that has just stopped is the player's for a while";
    }
    const float took = f.until_put_back(c.reverse ? &f.vc->external_input.brake : nullptr, c.within);
    if (took < 0.0f) {
      ADD_FAILURE() << "still hung after " << c.within << " s";
      continue;
    }
    const auto lane = city_roads().nearest(f.car->position());
    ASSERT_TRUE(lane);
    EXPECT_LT(lane->distance, 0.5f);
    f.frames(90);
    EXPECT_EQ(f.wheels_down(), 4) << "on its wheels on the road";
    EXPECT_LT(glm::length(f.body->velocity()), 1.0f);
    EXPECT_EQ(f.map->recovered, 1) << "put back once";
    f.vc->external_input.throttle = 1.0f;
    f.frames(120);
    EXPECT_GT(f.vc->speed_kmh, 10.0f) << "and it drives away";
  }
}

}  // namespace
}  // namespace rc
