// Rigid bodies and ray casts: forces in their modes, the kinematic switch, ray hits, and what
// bad input turns into.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.hpp"

namespace rc::testing {
namespace {

// Builds small physics scenes, runs a counted number of steps and compares the resulting poses,
// velocities, ray hits and log lines with values worked out by hand. Each test makes its own
// fixture, which holds the engine, the physics world and the log, so nothing carries over between
// tests. The usual order is to create objects with colliders and bodies, step, change something,
// then step again or query. That order is part of what is checked: some changes must show at once,
// others only after the next step. Bad input and resting shapes are tables of cases run through
// one shared test body.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Forces, ContinuousForceActsForOneStepImpulseAtOnce) {
  PhysicsFixture f;
  f.world.set_gravity({0.0f, 0.0f, 0.0f});
  GameObject& a = f.box("A", {0.0f, 0.0f, 0.0f}, 2.0f);
  GameObject& b = f.box("B", {10.0f, 0.0f, 0.0f}, 2.0f);
  Rigidbody& ra = *a.get<Rigidbody>();
  Rigidbody& rb = *b.get<Rigidbody>();
  f.steps(1);
  // A continuous force is only stored here, so the velocity is still 0 until the next step applies
  // it: 400 / 2 * 0.02 = 4 m/s. The impulse changes the velocity inside the call, 8 / 2 = 4 m/s.
  ra.add_force({400.0f, 0.0f, 0.0f});  // 400 N on 2 kg for 0.02 s: 4 m/s
  rb.add_force({8.0f, 0.0f, 0.0f}, ForceMode::impulse);  // 8 N s on 2 kg: 4 m/s now
  EXPECT_NEAR(ra.velocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 4.0f, 1e-4f);
  f.steps(1);
  EXPECT_NEAR(ra.velocity().x, 4.0f, 1e-3f);
  f.steps(3);  // the force does not keep pushing
  EXPECT_NEAR(ra.velocity().x, 4.0f, 1e-3f);
  // A velocity change leaves mass out: 1 m/s is added to the 4 m/s already there, although the
  // body weighs 2 kg, and it shows without a step.
  ra.add_force({1.0f, 0.0f, 0.0f}, ForceMode::velocity_change);
  EXPECT_NEAR(ra.velocity().x, 5.0f, 1e-3f);
}

TEST(Kinematic, FreezingStopsDeadAndReleasingFallsFromRest) {
  PhysicsFixture f;
  f.ground();
  GameObject& car = f.box("Car", {0.0f, 0.5f, 0.0f}, 1000.0f, {1.8f, 1.0f, 4.0f});
  Rigidbody& rb = *car.get<Rigidbody>();
  f.steps(2);
  // The car needs real speed before it is frozen, otherwise the zero velocity below would prove
  // nothing. The check at 10 m/s leaves room for what ground contact takes off in 5 steps.
  rb.set_velocity({0.0f, 0.0f, 15.0f});
  f.steps(5);
  ASSERT_GT(rb.velocity().z, 10.0f);
  rb.set_kinematic(true);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  const glm::vec3 at = car.position();
  // 50 steps are one second. A car that had kept even 10 m/s would be about 10 m away, so the tiny
  // tolerance shows that freezing drops the motion and does not just hide it.
  f.steps(50);
  EXPECT_LT(glm::length(car.position() - at), 1e-4f);
  // Forces and velocities do nothing to a frozen car.
  rb.add_force({0.0f, 0.0f, 1e6f});
  rb.set_velocity({0.0f, 0.0f, 30.0f});
  f.steps(5);
  EXPECT_LT(glm::length(car.position() - at), 1e-4f);
  // Lifted while frozen, then released: it starts at rest and falls back to the ground.
  car.set_position(at + glm::vec3(0.0f, 2.0f, 0.0f));
  // These steps run with the car still frozen in its lifted pose. If the 2 m lift were read as
  // motion over one 0.02 s step it would count as 100 m/s, so the velocity is checked for exact
  // zero right after the release.
  f.steps(2);
  rb.set_kinematic(false);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  f.steps(100);
  EXPECT_NEAR(car.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(car.position().z, at.z, 0.05f);
}

TEST(Kinematic, AMovedKinematicBodyPushesDynamicOnes) {
  PhysicsFixture f;
  f.ground();
  GameObject& crate = f.box("Crate", {0.0f, 0.5f, 2.0f});
  GameObject& pusher = f.box("Pusher", {0.0f, 0.6f, 0.0f}, 1.0f, {2.0f, 1.0f, 1.0f});
  pusher.get<Rigidbody>()->set_kinematic(true);
  // Moves 0.1 m per step, which is 5 m/s, for 5 m in all. The pusher's front face starts at z 0.5
  // and ends at 5.5, so a crate with a half depth of 0.5 must end with its centre near 6 or
  // beyond. That is where the 0.9 m gap checked below comes from, with 0.1 m to spare.
  for (int i = 0; i < 50; ++i) {
    pusher.translate({0.0f, 0.0f, 0.1f});
    f.steps(1);
  }
  EXPECT_GT(crate.position().z, pusher.position().z + 0.9f);
  EXPECT_GT(crate.position().z, 5.0f);
}

TEST(Raycast, HitsTheNearestOnTheMaskedLayersAndSkipsTriggers) {
  PhysicsFixture f;
  GameObject& near_wall = f.engine.create("Near");
  near_wall.local_position = {0.0f, 0.0f, 5.0f};
  near_wall.add<BoxCollider>(glm::vec3(4.0f, 4.0f, 1.0f));
  GameObject& far_wall = f.engine.create("Far");
  far_wall.local_position = {0.0f, 0.0f, 9.0f};
  far_wall.add<BoxCollider>(glm::vec3(4.0f, 4.0f, 1.0f));
  GameObject& zone = f.engine.create("Zone");
  zone.local_position = {0.0f, 0.0f, 2.0f};
  // The zone stands in front of both walls, its near face at z 1.5, so a ray that failed to skip
  // triggers would report it first.
  zone.add<BoxCollider>(glm::vec3(1.0f)).is_trigger = true;

  // No step has run yet, so new colliders must already be visible to rays. The near wall is 1 m
  // thick around z 5, which puts its front face at 4.5, and the normal points back at the ray's
  // origin.
  auto hit = f.world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near_wall);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit->rigidbody, nullptr);

  EXPECT_FALSE(f.world.raycast({0, 0, 0}, {0, 0, 1}, 4.0f)) << "stops at max_distance";
  EXPECT_FALSE(f.world.raycast({0, 0, 0}, {0, 0, -1}, 20.0f)) << "nothing behind";

  auto trig = f.world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f, default_ray_layers, TriggerQuery::hit);
  ASSERT_TRUE(trig);
  EXPECT_EQ(trig->object, &zone);

  near_wall.layer = 5;
  f.steps(1);  // the layer change reaches the world with the next step
  // Clears bit 5 from the mask, so the near wall on layer 5 is passed over and the ray goes on to
  // the far one.
  auto masked = f.world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f, all_layers & ~(1u << 5));
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->object, &far_wall);
  near_wall.layer = layer_ignore_raycast;
  f.steps(1);
  // Called without a mask, so this shows that the default layers leave out layer_ignore_raycast.
  auto by_default = f.world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
  ASSERT_TRUE(by_default);
  EXPECT_EQ(by_default->object, &far_wall);
}

TEST(Raycast, NamesTheChildColliderOfACompoundBodyAndIgnoresGoneObjects) {
  PhysicsFixture f;
  f.world.set_gravity({0.0f, 0.0f, 0.0f});
  GameObject& truck = f.engine.create("Truck");
  truck.add<BoxCollider>(glm::vec3(2.0f, 1.0f, 2.0f));
  Rigidbody& rb = truck.add<Rigidbody>(RigidbodyDef{.mass = 100.0f});
  GameObject& cab = f.engine.create("Cab", &truck);
  cab.local_position = {0.0f, 0.0f, 3.0f};
  cab.add<BoxCollider>(glm::vec3(2.0f, 2.0f, 1.0f));
  f.steps(1);
  // Comes from the cab's side: the cab spans z 2.5 to 3.5 and the truck's own box -1 to 1. The hit
  // must name the child whose collider was struck, while the body is the one on the parent.
  auto hit = f.world.raycast({0, 0, 10}, {0, 0, -1}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &cab);
  EXPECT_EQ(hit->rigidbody, &rb);
  // Runs along z 0, where only the truck's own box lies, so the same body now answers with its
  // root object.
  auto side = f.world.raycast({5, 0, 0}, {-1, 0, 0}, 20.0f);
  ASSERT_TRUE(side);
  EXPECT_EQ(side->object, &truck);
  // Seen at once when switched off or on, with no step in between.
  cab.set_active(false);
  auto through = f.world.raycast({0, 0, 10}, {0, 0, -1}, 20.0f);
  ASSERT_TRUE(through);
  EXPECT_EQ(through->object, &truck);
  f.engine.destroy_now(truck);
  EXPECT_FALSE(f.world.raycast({0, 0, 10}, {0, 0, -1}, 20.0f));
  EXPECT_FALSE(f.world.raycast({0, 0, 0}, {0, 0, 0}, 20.0f)) << "no direction";
}

TEST(Raycast, HitsATriangleMesh) {
  PhysicsFixture f;
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles are wound so that their normals point up, toward the ray and the crate. For 0,
  // 2, 1 the edges (20, 0, 20) and (20, 0, 0) have the cross product (0, 400, 0).
  mesh->indices = {0, 2, 1, 0, 3, 2};
  GameObject& road = f.engine.create("Road");
  // The vertices lie at y 0, so a hit at y 1 shows that the mesh is placed by its object's
  // transform.
  road.local_position = {0.0f, 1.0f, 0.0f};
  road.add<MeshCollider>(mesh);
  auto hit = f.world.raycast({3, 5, 3}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &road);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
  // And bodies rest on it.
  GameObject& b = f.box("Crate", {0.0f, 3.0f, 0.0f});
  f.steps(100);
  EXPECT_NEAR(b.position().y, 1.5f, 0.05f);
}

// Bad input: each case logs a line naming the object and leaves the world finite.
struct BadInput {
  // Also becomes the suffix of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  // Runs after the ground and the neighbour exist and returns the object to watch. It may step the
  // world itself when the bad value has to arrive in a running simulation.
  std::function<GameObject&(PhysicsFixture&)> make;
  const char* log_text;
};

class BadInputCase : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputCase, LogsTheObjectAndKeepsTheWorldFinite) {
  PhysicsFixture f;
  f.ground();
  // Stands close enough to x 0 to lie partly under the objects dropped there, so a broken body
  // could pass its bad state on through contact.
  GameObject& neighbour = f.box("Neighbour", {0.6f, 0.5f, 0.0f});
  GameObject& o = GetParam().make(f);
  f.steps(100);
  // The lambda joins the whole log into the failure message; it runs only when the check fails.
  EXPECT_TRUE(f.logged(GetParam().log_text)) << [&] {
    std::string all;
    for (const auto& l : f.log.lines()) all += l + "\n";
    return all;
  }();
  EXPECT_TRUE(finite(o.position()));
  EXPECT_TRUE(finite(neighbour.position()));
  EXPECT_NEAR(neighbour.position().y, 0.5f, 0.1f);
  EXPECT_TRUE(finite(neighbour.get<Rigidbody>()->velocity()));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadInputCase,
    ::testing::Values(
        BadInput{"zero_box", [](PhysicsFixture& f) -> GameObject& { return f.box("Flat", {0, 2, 0}, 1.0f, {1.0f, 0.0f, 1.0f}); },
                 "BoxCollider on 'Flat': size y 0"},
        BadInput{"negative_radius",
                 [](PhysicsFixture& f) -> GameObject& {
                   GameObject& o = f.engine.create("Ball");
                   o.local_position = {0, 2, 0};
                   o.add<SphereCollider>(-1.0f);
                   o.add<Rigidbody>(RigidbodyDef{.mass = 1.0f});
                   return o;
                 },
                 "SphereCollider on 'Ball': radius -1"},
        BadInput{"nan_position",
                 [](PhysicsFixture& f) -> GameObject& { return f.box("Lost", {0, std::nanf(""), 0}); },
                 "Rigidbody on 'Lost': position"},
        BadInput{"nan_after_start",
                 [](PhysicsFixture& f) -> GameObject& {
                   GameObject& o = f.box("Jumper", {-3, 0.5f, 0});
                   // The body must be simulated with a good position first. The infinity then
                   // arrives as a later change, a different route from the case that is bad from
                   // the start.
                   f.steps(2);
                   o.local_position.x = std::numeric_limits<float>::infinity();
                   return o;
                 },
                 "Rigidbody on 'Jumper': position"},
        BadInput{"zero_mass", [](PhysicsFixture& f) -> GameObject& { return f.box("Weightless", {-3, 2, 0}, 0.0f); },
                 "Rigidbody on 'Weightless': mass 0"},
        BadInput{"nan_force",
                 [](PhysicsFixture& f) -> GameObject& {
                   GameObject& o = f.box("Pushed", {-3, 0.5f, 0});
                   f.steps(1);
                   o.get<Rigidbody>()->add_force({std::nanf(""), 0, 0});
                   return o;
                 },
                 "Rigidbody on 'Pushed': force is not finite"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FallLimit, ReportsOnceThroughTheHookOrFreezesTheBody) {
  PhysicsFixture f;
  f.world.fall_limit = -5.0f;
  GameObject& hooked = f.box("Hooked", {0, 0, 0});
  int reports = 0;
  hooked.get<Rigidbody>()->on_fell_out = [&](Rigidbody&) { ++reports; };
  GameObject& plain = f.box("Plain", {5, 0, 0});
  // Three seconds of falling. The 5 m to the limit take about one second under earth gravity, so
  // the hooked body has many steps below it in which a second report would show up.
  f.steps(150);
  EXPECT_EQ(reports, 1);
  EXPECT_LT(hooked.position().y, -5.0f);
  EXPECT_TRUE(plain.get<Rigidbody>()->is_kinematic());
  EXPECT_TRUE(f.logged("Rigidbody on 'Plain' fell below the world"));
}

TEST(Structure, ColliderAddedLaterJoinsItsBodyAndDisabledBodyLeavesScenery) {
  PhysicsFixture f;
  f.ground();
  GameObject& cart = f.engine.create("Cart");
  cart.local_position = {0.0f, 3.0f, 0.0f};
  Rigidbody& rb = cart.add<Rigidbody>(RigidbodyDef{.mass = 10.0f});
  // The body goes through a step with no shape at all before the collider is added, so the
  // collider has to join a body that is already in the world.
  f.steps(1);
  cart.add<BoxCollider>(glm::vec3(1.0f));  // a body with no shape yet gets one
  f.steps(120);
  EXPECT_NEAR(cart.position().y, 0.5f, 0.05f);
  // Without its body the collider is scenery where it stands: rays see it, gravity does not.
  rb.set_enabled(false);
  cart.set_position({0.0f, 4.0f, 0.0f});
  f.steps(30);
  EXPECT_NEAR(cart.position().y, 4.0f, 1e-4f);
  // The Rigidbody component is still on the cart, only disabled, so the hit must name the cart but
  // give no body.
  auto hit = f.world.raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &cart);
  EXPECT_EQ(hit->rigidbody, nullptr);
  EXPECT_EQ(f.world.stats().bodies, 0);
}

}  // namespace
}  // namespace rc::testing

namespace rc::testing {
namespace {

// Every shape comes to rest on the ground with its lowest point on it.
struct ShapeCase {
  const char* name;
  // Adds the collider and sets any scale. The test adds the body afterwards, so the shape is in
  // place by then.
  std::function<void(GameObject&)> add;
  float rest_height;  // of the object's origin
};

class ShapeRests : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeRests, OnTheGroundAtItsHalfHeight) {
  PhysicsFixture f;
  f.ground();
  GameObject& o = f.engine.create(GetParam().name);
  o.local_position = {0.0f, 3.0f, 0.0f};
  GetParam().add(o);
  Rigidbody& rb = o.add<Rigidbody>(RigidbodyDef{.mass = 5.0f});
  rb.constraints = freeze_rotation;  // a lying capsule or cylinder would roll away
  f.steps(150);
  EXPECT_NEAR(o.position().y, GetParam().rest_height, 0.03f);
}

// Rest heights follow from the sizes. The capsule's 1.8 is its full height with caps, so it stands
// at 0.9 and lies at its radius, 0.3. The scaled box is 1 * 0.5 high and rests at 0.25. The box
// shifted up by 0.5 has its bottom at the origin, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeRests,
    ::testing::Values(ShapeCase{"box", [](GameObject& o) { o.add<BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f)); }, 1.0f},
                      ShapeCase{"sphere", [](GameObject& o) { o.add<SphereCollider>(0.4f); }, 0.4f},
                      ShapeCase{"capsule", [](GameObject& o) { o.add<CapsuleCollider>(0.3f, 1.8f); }, 0.9f},
                      ShapeCase{"capsule_lying", [](GameObject& o) { o.add<CapsuleCollider>(0.3f, 1.8f).direction = 2; }, 0.3f},
                      ShapeCase{"cylinder", [](GameObject& o) { o.add<CylinderCollider>(0.5f, 0.6f); }, 0.3f},
                      ShapeCase{"cylinder_x", [](GameObject& o) { o.add<CylinderCollider>(0.5f, 0.6f).direction = 0; }, 0.5f},
                      ShapeCase{"scaled_box", [](GameObject& o) { o.local_scale = {2.0f, 0.5f, 2.0f}; o.add<BoxCollider>(glm::vec3(1.0f)); }, 0.25f},
                      ShapeCase{"offset_center", [](GameObject& o) { o.add<BoxCollider>(glm::vec3(1.0f), glm::vec3(0.0f, 0.5f, 0.0f)); }, 0.0f}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace rc::testing

namespace rc {
namespace {

// Scenery is only looked at again when its object or an ancestor changed: every kind of change
// must still move it, for each of a run of siblings, step after step.
TEST(Scenery, FollowsMovesOfItsObjectAndOfEveryAncestor) {
  struct Case {
    const char* name;
    // Applied once per round to the same scene, so position changes add up over the two rounds.
    std::function<void(GameObject& grand, GameObject& parent, const std::vector<GameObject*>& walls, GameObject& other)> move;
  };
  const Case cases[] = {
      {"own position", [](GameObject&, GameObject&, const auto& ws, GameObject&) { for (GameObject* w : ws) w->local_position.z += 3.0f; }},
      {"parent position", [](GameObject&, GameObject& p, const auto&, GameObject&) { p.local_position.z += 3.0f; }},
      {"grandparent position", [](GameObject& g, GameObject&, const auto&, GameObject&) { g.local_position.z += 3.0f; }},
      {"parent turned about x", [](GameObject&, GameObject& p, const auto&, GameObject&) {
         // Half a turn about x takes the walls from z 5 to -5, where the face toward the ray is at
         // -5.5. The second round turns them back to 4.5.
         p.local_rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)) * p.local_rotation;
       }},
      {"new parent", [](GameObject&, GameObject&, const auto& ws, GameObject& o) { for (GameObject* w : ws) w->set_parent(&o, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PhysicsFixture f;
    GameObject& grand = f.engine.create("Grand");
    GameObject& parent = f.engine.create("Parent", &grand);
    GameObject& other = f.engine.create("Other");
    other.local_position = {0.0f, 0.0f, 3.0f};
    std::vector<GameObject*> walls;
    // The walls are 4 m wide and 10 m apart, so the rays at x 0 and x 10 each meet only their own
    // wall.
    for (float x : {0.0f, 10.0f}) {
      GameObject& w = f.engine.create("Wall", &parent);
      w.local_position = {x, 0.0f, 5.0f};
      w.add<BoxCollider>(glm::vec3(4.0f, 4.0f, 1.0f));
      walls.push_back(&w);
    }
    auto hit_z = [&](float x) {
      auto hit = f.world.raycast({x, 0, -20}, {0, 0, 1}, 60.0f);
      // A miss gives -99, far from every expected value, so it fails the comparison.
      return hit ? hit->point.z : -99.0f;
    };
    // A few steps without changes come first, so that the walls are at rest in the world when the
    // first move arrives.
    f.steps(3);
    ASSERT_NEAR(hit_z(0.0f), 4.5f, 1e-3f);
    for (int round = 1; round <= 2; ++round) {
      c.move(grand, parent, walls, other);
      f.steps(1);
      // Moves by position add 3 per round: 7.5, then 10.5. The new parent sits at z 3 and the
      // walls keep their local z of 5, so the face is at 8 - 0.5 = 7.5; setting the same parent
      // again in round two changes nothing.
      const float expected = std::string(c.name) == "parent turned about x" ? (round == 1 ? -5.5f : 4.5f)
                             : std::string(c.name) == "new parent" ? 7.5f
                                                                   : 4.5f + 3.0f * static_cast<float>(round);
      for (float x : {0.0f, 10.0f}) EXPECT_NEAR(hit_z(x), expected, 1e-3f) << "round " << round << ", wall at x " << x;
      f.steps(2);
      EXPECT_NEAR(hit_z(0.0f), expected, 1e-3f) << "and stays there";
    }
  }
}

}  // namespace
}  // namespace rc
