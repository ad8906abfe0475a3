// What a raycast vehicle's wheels say they stand on, when that thing goes.
#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/raycast_vehicle.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

// Scenery and a (kinematic) body keep different records, so each is freed its own way.
class WheelGround : public ::testing::TestWithParam<bool> {};

TEST_P(WheelGround, ANameForgetsAnObjectDestroyedUnderTheWheels) {
  PhysicsFixture f;
  GameObject& plate = f.engine.create("Plate");
  plate.local_position = {0.0f, -0.5f, 0.0f};
  plate.add<BoxCollider>(glm::vec3(20.0f, 1.0f, 20.0f));
  if (GetParam()) plate.add<Rigidbody>(RigidbodyDef{.mass = 500.0f, .kinematic = true});
  GameObject& car = f.box("Car", {0.0f, 0.7f, 0.0f}, 1000.0f, {1.6f, 0.5f, 3.6f});
  std::unique_ptr<RaycastVehicle> v = f.world.create_vehicle(*car.get<Rigidbody>(), VehicleDef{});
  for (float x : {-0.7f, 0.7f})
    for (float z : {-1.2f, 1.2f}) v->add_wheel({.connection = {x, 0.0f, z}, .radius = 0.35f, .suspension_rest = 0.3f, .front = z > 0.0f});
  f.steps(30);
  for (int i = 0; i < v->wheel_count(); ++i) {
    ASSERT_TRUE(v->wheel(i).in_contact) << "wheel " << i;
    ASSERT_EQ(v->wheel(i).ground, &plate) << "wheel " << i;
  }
  // Asked between steps, as the driving scripts do after a script has destroyed something.
  f.engine.destroy_now(plate);
  for (int i = 0; i < v->wheel_count(); ++i) EXPECT_EQ(v->wheel(i).ground, nullptr) << "wheel " << i;
  f.steps(2);
  for (int i = 0; i < v->wheel_count(); ++i) EXPECT_FALSE(v->wheel(i).in_contact) << "wheel " << i;
}

INSTANTIATE_TEST_SUITE_P(Physics, WheelGround, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Body" : "Scenery"; });

}  // namespace
}  // namespace rc::testing
