/*
 * Drops a unit box from height 3 and checks it settles with its centre half a metre up.
 */
#include <gtest/gtest.h>
#include "tests/physics/physics_fixture.hpp"
using namespace rc;
using namespace rc::testing;
TEST(Smoke, Falls) {
  PhysicsFixture f;
  f.ground();
  GameObject& b = f.box("B", {0, 3, 0});
  EventLog ev;
  b.add<Listener>(ev, "b");
  f.steps(100);
  EXPECT_NEAR(b.position().y, 0.5f, 0.05f);
  for (auto& l : ev.lines) printf("%s\n", l.c_str());
}
