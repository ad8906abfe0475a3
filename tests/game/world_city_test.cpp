// Traffic, people and guidance in the mission city itself.
#include <algorithm>

#include "game/world/TrafficAI.hpp"
#include "game/world/Tyre_Rotate.hpp"
#include "game/world/destroyman.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

TEST(WorldCity, Diagnose) {
  MissionFixture f;
  f.drive(1);
  f.seconds(5);
  auto cars = f.engine.find_all_with_tag("Traffic");
  auto men = f.engine.find_all_with_tag("Man");
  std::cerr << "traffic " << cars.size() << " men active " << men.size() << "\n";
  int moving = 0;
  for (GameObject* c : cars) moving += c->need<WaypointFollower>().speed > 0.0f;
  std::cerr << "moving " << moving << " player at " << f.player().position().x << "," << f.player().position().z << "\n";
  GameObject& people = f.object("People");
  int fallen = 0;
  for (GameObject* p : people.children())
    if (GameObject* b = p->child("Body")) {
      const glm::vec3 up = b->up();
      fallen += up.y < 0.9f;
      if (p->name == "Pedestrian 3") std::cerr << "p3 " << b->position().x << "," << b->position().y << "," << b->position().z << " root y " << p->position().y << "\n";
    }
  std::cerr << "tipped " << fallen << "\n";
}

}  // namespace
}  // namespace rc::testing
