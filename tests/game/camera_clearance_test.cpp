// The chase camera and a lamp post between it and the car: the camera is drawn in front of the
// post while it is there, holds still while nothing moves, and eases back to the follow
// camera's own place once the way is clear.
#include <glm/geometric.hpp>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "packages/vehicle/camera_clearance.hpp"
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

}  // namespace
}  // namespace rc::testing
