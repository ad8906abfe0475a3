// The player's car meeting the city's traffic: a hit between two cars of about the same weight,
// not a car against a moving wall.
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include "content/world_parts.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/world/TrafficAI.hpp"
#include "packages/roads/road_network.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {
namespace {

// A straight road along z, the player's city car on it at `kmh` heading +z, and a traffic car
// `gap` metres ahead on a loop that runs back down the road towards it (or, `towards` false,
// on up the road away from it).
struct HeadOn : testing::EngineFixture {
  GameObject* player = nullptr;
  VehicleController* vc = nullptr;
  Rigidbody* body = nullptr;
  GameObject* traffic = nullptr;

  HeadOn(float kmh, float gap, bool towards = true) {
    PhysicsWorld::of(engine);
    GameObject& ground = engine.create("Ground");
    ground.tag = "Ground";
    ground.local_position = {0.0f, -0.5f, 0.0f};
    ground.add<BoxCollider>(glm::vec3(2000.0f, 1.0f, 2000.0f));
    player = &build_car(engine, city_setup(car_preset(0)), "Player car");
    player->tag = "Player";
    player->set_position({0.0f, 0.6f, -600.0f});
    vc = player->get<VehicleController>();
    body = player->get<Rigidbody>();
    vc->engine_running = true;
    vc->use_device_input = false;
    frames(30);
    for (int i = 0; i < 1200 && vc->speed_kmh < kmh; ++i) {
      vc->external_input.throttle = 1.0f;
      frames(1);
    }
    vc->external_input.throttle = 0.0f;
    const float z = player->position().z + gap;
    const float end = towards ? -900.0f : 900.0f;
    const LaneLoop loop{.lanes = {}, .points = {{0.0f, 0.0f, z}, {0.0f, 0.0f, end}, {5.0f, 0.0f, end}, {5.0f, 0.0f, z}}, .length = 0.0f};
    GameObject& root = engine.create("Traffic");
    traffic = &build_traffic_car(engine, root, 1, loop, 0.0f);
  }
  float along() const { return glm::dot(body->velocity(), glm::vec3(0.0f, 0.0f, 1.0f)) * 3.6f; }
  // Holds `kmh` until the cars touch, then lets the pedals go; the speed just before.
  float meet(float kmh) {
    float before = along();
    for (int i = 0; i < 600; ++i) {
      vc->external_input.throttle = std::clamp((kmh - vc->speed_kmh) * 0.3f + 0.2f, 0.0f, 1.0f);
      frames(1);
      if (before - along() > 3.0f) break;
      before = along();
    }
    vc->external_input.throttle = 0.0f;
    return before;
  }
};

TEST(TrafficHits, AHeadOnAtFortySharesTheBlowAndTheTrafficCarDrivesOnAfter) {
  HeadOn f(40.0f, 45.0f);
  const float before = f.meet(40.0f);
  const float hit_z = f.traffic->position().z;
  f.frames(6);
  const float just_after = f.along();
  float least = just_after;
  for (int i = 0; i < 180; ++i) {
    f.frames(1);
    least = std::min(least, f.along());
  }
  std::cout << "head-on: " << before << " km/h in, " << just_after << " km/h a tenth of a second after, least " << least
            << " km/h in the 3 s after\n";
  EXPECT_GT(before, 38.0f);
  // Two cars of about a weight: the player's keeps about half its speed for a moment, then both stop.
  EXPECT_GT(just_after, 0.3f * before);
  EXPECT_LT(just_after, 0.7f * before);
  EXPECT_GT(least, -3.0f) << "thrown back";
  EXPECT_GT(f.traffic->position().z, hit_z + 1.0f) << "the traffic car is pushed back";
  EXPECT_LT(std::abs(f.traffic->position().x), 0.5f) << "and stays in its lane";
  // Once the player is gone, it drives on along its path.
  f.body->teleport({30.0f, 0.6f, f.player->position().z}, f.player->rotation());
  f.frames(240);
  const glm::vec3 v = f.traffic->get<Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, -TrafficAI::cruise_speed, 0.2f);
  EXPECT_NEAR(v.x, 0.0f, 0.2f);
  EXPECT_NEAR(glm::dot(f.traffic->forward(), glm::vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-3f);
}

// Nudged from behind and then pressed on, it stops a moment and drives away: waiting for a car
// that waits for it would hold both for ever.
TEST(TrafficHits, ABumpFromBehindHoldsItAMomentThenItDrivesAway) {
  HeadOn f(25.0f, 25.0f, false);
  f.meet(25.0f);
  f.frames(6);
  EXPECT_TRUE(f.traffic->get<WaypointFollower>()->yielding());
  for (int i = 0; i < 240; ++i) {
    f.vc->external_input.throttle = f.vc->speed_kmh < 5.0f ? 0.3f : 0.0f;  // keeps up close
    f.frames(1);
  }
  f.vc->external_input.throttle = 0.0f;
  EXPECT_FALSE(f.traffic->get<WaypointFollower>()->yielding());
  EXPECT_GT(f.traffic->get<Rigidbody>()->velocity().z, 0.5f * TrafficAI::cruise_speed);
}

// Far from the player a car is moved along its loop (no contact tests with the road under it);
// near it, a body again, going on at its pace rather than from a standstill.
// Backed into a traffic car that stands waiting for it (a wall ahead, say), the player's car
// shoves it back rather than being pinned there.
TEST(TrafficHits, AStandingCarGivesWayToAPlayerBackingIntoIt) {
  HeadOn f(0.0f, -7.5f, false);
  f.frames(60);  // its front sensor sees the player: it stands
  ASSERT_LT(glm::length(f.traffic->get<Rigidbody>()->velocity()), 0.1f);
  const float player_z = f.player->position().z;
  const float traffic_z = f.traffic->position().z;
  f.vc->external_input.brake = 1.0f;  // held at a standstill: reverse
  f.frames(300);
  f.vc->external_input.brake = 0.0f;
  EXPECT_LT(f.player->position().z, player_z - 2.0f);
  EXPECT_LT(f.traffic->position().z, traffic_z - 1.0f) << "pushed back";
}

TEST(TrafficHits, AFarCarFollowsItsPathAndBecomesABodyAtItsPaceAsThePlayerNears) {
  HeadOn f(30.0f, 160.0f);
  const Rigidbody& rb = *f.traffic->get<Rigidbody>();
  f.frames(5);
  ASSERT_TRUE(rb.is_kinematic());
  const float z0 = f.traffic->position().z;
  f.frames(60);
  EXPECT_NEAR(z0 - f.traffic->position().z, TrafficAI::cruise_speed, 0.5f) << "moves along its loop while far";
  bool became_body = false;
  for (int i = 0; i < 900 && !became_body; ++i) {
    f.vc->external_input.throttle = f.vc->speed_kmh < 30.0f ? 0.5f : 0.0f;
    f.frames(1);
    became_body = !rb.is_kinematic();
  }
  ASSERT_TRUE(became_body);
  EXPECT_GT(f.traffic->position().z - f.player->position().z, 30.0f) << "well before the cars can touch";
  f.frames(2);
  EXPECT_NEAR(rb.velocity().z, -TrafficAI::cruise_speed, 0.5f);
}

}  // namespace
}  // namespace rc
