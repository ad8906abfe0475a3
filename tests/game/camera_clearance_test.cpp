// The chase camera and a lamp post between it and the car: the camera is drawn in front of the
// post while it is there, holds still while nothing moves, and eases back to the follow
// camera's own place once the way is clear.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/city.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "packages/vehicle/camera_clearance.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

constexpr int scenery = 2;  // the city's static layer, which ordinary rays skip

struct Clearance : ::testing::Test {
  MissionFixture f;
  GameObject* cam = nullptr;
  CameraClearance* clearance = nullptr;
  void SetUp() override {
    f.drive(2);
    cam = &f.object("PlayerCam");
    clearance = &cam->need<CameraClearance>();
    f.seconds(2.0);  // the follow camera settles behind the parked car
  }
  glm::vec3 pivot() { return f.player().position() + glm::vec3(0.0f, clearance->pivot_height, 0.0f); }
  bool view_blocked() {
    const glm::vec3 to = cam->position() - pivot();
    return PhysicsWorld::of(f.engine)
        .raycast(pivot(), glm::normalize(to), glm::length(to), 1u << scenery)
        .has_value();
  }
  GameObject& post_between() {
    GameObject& post = f.engine.create("Post");
    post.layer = scenery;
    post.set_position(glm::mix(pivot(), cam->position(), 0.6f));
    post.add<BoxCollider>(glm::vec3(0.25f, 8.0f, 0.25f));
    return post;
  }
};

TEST_F(Clearance, APostBetweenDrawsTheCameraInFrontAndItComesBackOnceClear) {
  ASSERT_EQ(clearance->pulled_in(), 0.0f) << "the start of level 2 has a clear view";
  const float free_distance = glm::distance(cam->position(), pivot());
  ASSERT_FALSE(view_blocked());
  GameObject& post = post_between();
  f.frames(2);
  EXPECT_FALSE(view_blocked()) << "the camera sits in front of the post";
  EXPECT_LT(glm::distance(cam->position(), pivot()), free_distance * 0.7f);
  // Nothing moves, nothing shakes.
  const glm::vec3 held = cam->position();
  f.frames(20);
  EXPECT_LT(glm::distance(cam->position(), held), 1e-3f);
  post.set_active(false);
  f.frames(3);
  EXPECT_LT(glm::distance(cam->position(), pivot()), free_distance - 0.2f) << "eases out, never jumps back";
  f.seconds(3.0);
  EXPECT_EQ(clearance->pulled_in(), 0.0f);
  EXPECT_NEAR(glm::distance(cam->position(), pivot()), free_distance, 0.05f) << "the follow camera's own place";
}

// A wall the ray only grazes, hit one frame and missed the next, must not pump the camera.
TEST_F(Clearance, AGrazedOccluderHoldsTheCameraStill) {
  GameObject& post = post_between();
  f.frames(2);
  float last = glm::distance(cam->position(), pivot());
  for (int i = 0; i < 30; ++i) {
    post.set_active(i % 2 == 1);
    f.frames(1);
    const float now = glm::distance(cam->position(), pivot());
    EXPECT_NEAR(now, last, 0.02f) << "frame " << i;
    last = now;
  }
}


TEST(ViewBlocks, ARayEntersABoxOrTheRoundInsideItOnlyWhereItMeetsIt) {
  const ViewBlock box{.centre = {0.0f, 0.0f, 5.0f}, .half = {1.0f, 1.0f, 1.0f}};
  const ViewBlock plank{.centre = {0.0f, 0.0f, 5.0f}, .half = {3.0f, 0.2f, 0.2f}, .yaw = 90.0f};  // along z
  const ViewBlock ball{.centre = {0.0f, 0.0f, 5.0f}, .half = {1.0f, 1.0f, 1.0f}, .round = true};
  const glm::vec3 ahead{0.0f, 0.0f, 1.0f};
  const glm::vec3 corner = glm::normalize(glm::vec3(0.95f, 0.95f, 5.0f));  // through the box's corner
  struct Case {
    const char* what;
    ViewBlock block;
    glm::vec3 origin, dir;
    float max;
    std::optional<float> enters;
  } cases[] = {
      {"straight at the box", box, {0, 0, 0}, ahead, 10.0f, 4.0f},
      {"stops short of it", box, {0, 0, 0}, ahead, 3.9f, std::nullopt},
      {"passes beside it", box, {1.2f, 0, 0}, ahead, 10.0f, std::nullopt},
      {"starts inside it", box, {0, 0, 5.0f}, ahead, 10.0f, std::nullopt},
      {"pointing away", box, {0, 0, 0}, -ahead, 10.0f, std::nullopt},
      {"the turned plank lies along the ray", plank, {0, 0, 0}, ahead, 10.0f, 2.0f},
      {"the turned plank is thin across", plank, {0.3f, 0, 0}, ahead, 10.0f, std::nullopt},
      {"straight at the ball", ball, {0, 0, 0}, ahead, 10.0f, 4.0f},
      {"the box's corner", box, {0, 0, 0}, corner, 10.0f, 4.0f / corner.z},
      {"the ball has no corner", ball, {0, 0, 0}, corner, 10.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> got = ray_enters(c.block, c.origin, c.dir, c.max);
    ASSERT_EQ(got.has_value(), c.enters.has_value()) << c.what;
    if (got) {
      EXPECT_NEAR(*got, *c.enters, 1e-4f) << c.what;
    }
  }
}

// Driving out under the race start's banner in the high view: the banner has no collision, yet
// the camera comes in under it and nothing the city hides the road with stands between.
TEST_F(Clearance, TheHighViewComesInUnderTheStartBanner) {
  ASSERT_TRUE(clearance->view_blocks);
  ASSERT_FALSE(clearance->view_blocks->empty());
  cam->need<ChaseCamera>().view = static_cast<int>(ChaseCamera::View::high);
  const CityPlace gate = city_place("race_start");
  const glm::vec3 fwd{std::sin(glm::radians(gate.yaw_degrees)), 0.0f, std::cos(glm::radians(gate.yaw_degrees))};
  const glm::quat facing = glm::angleAxis(glm::radians(gate.yaw_degrees), glm::vec3(0.0f, 1.0f, 0.0f));
  Rigidbody& body = f.player().need<Rigidbody>();
  body.set_kinematic(true);
  auto hidden_by = [&] {
    int n = 0;
    const glm::vec3 to = cam->position() - pivot();
    for (const ViewBlock& b : *clearance->view_blocks)
      if (ray_enters(b, pivot(), glm::normalize(to), glm::length(to))) ++n;
    return n;
  };
  bool came_in = false;
  for (float past = 3.0f; past <= 10.0f; past += 1.0f) {
    body.teleport(gate.position + fwd * past + glm::vec3(0.0f, 0.6f, 0.0f), facing);
    f.seconds(1.5);
    EXPECT_EQ(hidden_by(), 0) << past << " m past the gate";
    came_in = came_in || clearance->pulled_in() > 1.0f;
  }
  EXPECT_TRUE(came_in) << "some place past the gate has the banner in the way";
}

}  // namespace
}  // namespace rc::testing
