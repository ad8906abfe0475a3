// The order of the opaque draws, without GL: what each item counts as, and the batches.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/draw_order.hpp"

namespace rc {
namespace {

// A unit mesh (bounds -0.5..0.5) placed at y with a scale, turned about y, then tilted about x.
glm::mat4 placed(float y, glm::vec3 scale, float yaw_deg = 0.0f, float tilt_deg = 0.0f) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), {3.0f, y, -7.0f});
  m = glm::rotate(m, glm::radians(yaw_deg), {0.0f, 1.0f, 0.0f});
  m = glm::rotate(m, glm::radians(tilt_deg), {1.0f, 0.0f, 0.0f});
  return glm::scale(m, scale);
}

TEST(DrawOrder, WhatCountsAsGround) {
  struct Case {
    const char* what;
    MeshKind kind;
    glm::mat4 model;
    Ground want;
    float top;
  };
  const Case cases[] = {
      {"the ground slab", MeshKind::box, placed(-3.0f, {660, 6, 615}), Ground::slab, 0.0f},
      {"a pavement, turned", MeshKind::box, placed(0.1f, {80, 0.2f, 12}, 30.0f), Ground::slab, 0.2f},
      {"an awning up high", MeshKind::box, placed(3.45f, {12, 0.15f, 1.6f}), Ground::slab, 3.525f},
      {"a building", MeshKind::box, placed(20.0f, {15, 40, 15}), Ground::none, 40.0f},
      {"a wall standing thin", MeshKind::box, placed(1.0f, {10, 2, 0.1f}), Ground::none, 2.0f},
      {"a slab tilted into a ramp", MeshKind::box, placed(1.0f, {10, 0.2f, 10}, 0.0f, 20.0f), Ground::none, 0.0f},
      {"a road", MeshKind::road, placed(0.02f, {1, 1, 1}), Ground::laid, 0.52f},
      {"a plane", MeshKind::plane, placed(-0.03f, {40, 1, 40}), Ground::laid, 0.47f},
      {"a flat-ish kerb", MeshKind::kerb, placed(0.1f, {80, 0.2f, 30}), Ground::none, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GroundPlace g = ground_place(c.kind, c.model, glm::vec3(-0.5f), glm::vec3(0.5f));
    EXPECT_EQ(g.ground, c.want);
    if (c.want == Ground::slab) {
      EXPECT_NEAR(g.top, c.top, 1e-3f);
    }
  }
}

// The batches as (mesh, count, ground) and the key behind each instance.
struct Planned {
  std::vector<std::tuple<int, int, Ground>> batches;
  std::vector<int> stream;
};
Planned plan_of(const std::vector<DrawKey>& keys, int meshes) {
  DrawPlan plan;
  plan_draws(keys, meshes, plan);
  Planned out;
  for (const DrawBatch& b : plan.batches) out.batches.emplace_back(b.mesh, b.count, b.ground);
  out.stream = plan.stream;
  int at = 0;
  for (const DrawBatch& b : plan.batches) {
    EXPECT_EQ(b.first, at) << "batches follow each other in the stream";
    at += b.count;
  }
  EXPECT_EQ(at, static_cast<int>(keys.size()));
  return out;
}

TEST(DrawOrder, StandingThingsGoFirstThenTheGroundFromTheTop) {
  // Nearest first, as the camera pass sorts them. Mesh 0 is the shared unit box: buildings
  // and slabs alike.
  const std::vector<DrawKey> keys = {
      {.mesh = 0, .depth = 5, .ground = Ground::slab, .top = 0.2f},    // 0 a pavement
      {.mesh = 1, .depth = 6},                                         // 1 a car
      {.mesh = 2, .depth = 8, .ground = Ground::laid, .top = 0.02f},   // 2 a road
      {.mesh = 0, .depth = 9},                                         // 3 a building
      {.mesh = 0, .depth = 30, .ground = Ground::slab, .top = 0.0f},   // 4 the ground slab
      {.mesh = 1, .depth = 31},                                        // 5 a far car
      {.mesh = 3, .depth = 35, .ground = Ground::laid, .top = 0.02f},  // 6 a junction
      {.mesh = 0, .depth = 40},                                        // 7 a far building
      {.mesh = 0, .depth = 41, .ground = Ground::slab, .top = 0.2f},   // 8 a far pavement
  };
  const Planned p = plan_of(keys, 4);
  const std::vector<std::tuple<int, int, Ground>> want = {
      {1, 2, Ground::none},  // cars: the mesh whose first item is nearest leads
      {0, 2, Ground::none},  // buildings
      {0, 2, Ground::slab},  // pavements, the highest ground
      {2, 1, Ground::laid},  // road and junction on the ground slab
      {3, 1, Ground::laid},
      {0, 1, Ground::slab},  // the ground slab last
  };
  EXPECT_EQ(p.batches, want);
  EXPECT_EQ(p.stream, (std::vector<int>{1, 5, 3, 7, 0, 8, 2, 6, 4}));
}

// At one height (to the centimetre) the laid piece goes first, so the slab under it is rejected
// where it is covered.
TEST(DrawOrder, AtOneHeightLaidPiecesGoBeforeSlabs) {
  const std::vector<DrawKey> keys = {
      {.mesh = 0, .depth = 1, .ground = Ground::slab, .top = 0.001f},
      {.mesh = 1, .depth = 50, .ground = Ground::laid, .top = 0.0f},
      {.mesh = 0, .depth = 60, .ground = Ground::slab, .top = -0.003f},
  };
  const Planned p = plan_of(keys, 2);
  EXPECT_EQ(p.stream, (std::vector<int>{1, 0, 2}));
}

TEST(DrawOrder, EmptyListPlansNothing) {
  const Planned p = plan_of({}, 3);
  EXPECT_TRUE(p.batches.empty());
  EXPECT_TRUE(p.stream.empty());
}

}  // namespace
}  // namespace rc
