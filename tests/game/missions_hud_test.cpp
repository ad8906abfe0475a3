// What the mission HUD and the failure card tell the player: how a level was lost, the race
// plate's place and gap, race rivals that start on the player's side of the road, and the
// accomplice's way left to the court.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/physics/rigidbody.hpp"
#include "engine/ui.hpp"
#include "game/missions/CountdownScript.hpp"
#include "game/missions/EnemyCatch.hpp"
#include "game/missions/RacePlate.hpp"
#include "game/missions/WaterFail.hpp"
#include "game/missions/distanceFail.hpp"
#include "game/missions/endPointLevel11.hpp"
#include "game/missions/endpointLevel04.hpp"
#include "game/missions/pickupAmbulanceLevel.hpp"
#include "game/missions/prisonerend.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

std::string reason_shown(MissionFixture& f) { return f.object("Panels/FailPanel/Card/Hint").need<Text>().text; }

// Each level lost by its own failure source, set off as play would, says how on the card (the
// ambulance's clock before and after the pickup).
TEST(FailReasons, EachLevelsFailureSourceSaysWhyOnTheCard) {
  struct Case {
    int level;
    std::function<void(MissionFixture&)> lose;
    std::string reason;
  };
  const Case cases[] = {
      {1, [](MissionFixture& f) { f.object("Levels/Level 1/Countdown").need<CountdownScript>().img->set_fill_amount(1.0f); f.frames(1); },
       "Out of time - the injured were never picked up."},
      {1,
       [](MissionFixture& f) {
         auto& pickup = f.level_object(1, "StartPoint").need<pickupAmbulanceLevel>();
         pickup.on_trigger_enter(f.player());
         pickup.hand_over_now();
         f.object("Levels/Level 1/Countdown").need<CountdownScript>().img->set_fill_amount(1.0f);
         f.frames(1);
       },
       "Out of time - the patient needed the hospital sooner."},
      {2, [](MissionFixture& f) { f.object("Levels/Level 2/Water").need<WaterFail>().on_trigger_enter(f.player()); },
       "The bus went into the harbour."},
      {4, [](MissionFixture& f) { f.level_object(4, "EndPoint").need<endpointLevel04>().on_trigger_enter(f.level_object(4, "Rival")); },
       "The opponent crossed the finish line first."},
      {6, [](MissionFixture& f) { f.level_object(6, "Accomplice").need<prisonerend>().on_trigger_enter(f.level_object(6, "StartPoint")); },
       "The accomplice's car reached the court first."},
      {7, [](MissionFixture& f) { f.level_object(7, "Getaway").need<EnemyCatch>().on_trigger_enter(f.level_object(7, "EscapeZone")); },
       "The getaway car reached its escape route."},
      {8, [](MissionFixture& f) { f.level_object(8, "EndPoint").need<endPointLevel11>().on_trigger_enter(f.level_object(8, "Rival 2")); },
       "A racer crossed the finish line first."},
      {9,
       [](MissionFixture& f) {
         GameObject& suspect = f.level_object(9, "Suspect 2");
         suspect.need<distanceFail>().set_enabled(true);
         f.player().need<Rigidbody>().teleport(suspect.position() + glm::vec3(80.0f, 0.0f, 0.0f), f.player().rotation());
         f.frames(2);
       },
       "You fell more than 50 m behind the suspects."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ": " + c.reason);
    MissionFixture f;
    f.drive(c.level);
    c.lose(f);
    ASSERT_TRUE(f.gm().FailPanel->active_self());
    EXPECT_EQ(reason_shown(f), c.reason);
  }
}

TEST(RacePlate, MeasuresAlongTheLineAndNamesPlaces) {
  const std::vector<glm::vec3> corner{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}};
  struct Case {
    glm::vec3 at;
    float along;
  };
  for (const Case c : {Case{{0, 0, -5}, -5.0f}, Case{{3, 7, 40}, 40.0f}, Case{{50, 0, 104}, 150.0f}, Case{{120, 0, 100}, 220.0f}})
    EXPECT_NEAR(distance_along(corner, c.at), c.along, 1e-3f) << c.at.x << "," << c.at.z;
  EXPECT_EQ(distance_along({}, {1, 2, 3}), 0.0f);
  for (const auto& [n, text] : std::vector<std::pair<int, std::string>>{
           {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}})
    EXPECT_EQ(ordinal(n), text);
}

struct RaceHud : ::testing::Test {
  MissionFixture f;
  std::string plate_text(int level, const std::string& what) {
    return f.object("hud_Canvas/Counters/RacePlate Level " + std::to_string(level) + "/Plate/" + what).need<Text>().text;
  }
  void put_player(glm::vec3 at) { f.player().need<Rigidbody>().teleport(at + glm::vec3(0, 0.8f, 0), f.player().rotation()); }
};

TEST_F(RaceHud, TheRaceShowsThePlayersPlaceAndTheGapAlongTheRoute) {
  f.drive(4);
  f.frames(1);
  GameObject& rival = f.level_object(4, "Rival");
  const std::vector<glm::vec3>& path = rival.need<WaypointFollower>().points;
  RacePlate& plate = f.level_object(4, "").need<RacePlate>();
  EXPECT_TRUE(f.object("hud_Canvas/Counters/RacePlate Level 4").active_in_hierarchy());
  // On the grid the rival waits a little ahead.
  EXPECT_EQ(plate.position, 2);
  EXPECT_EQ(plate_text(4, "Place"), "2nd / 2");
  EXPECT_EQ(plate_text(4, "Gap").rfind("CAR AHEAD ", 0), 0u);
  // Far along the route the player leads, by what the route says, not the straight line.
  ASSERT_GE(path.size(), 4u);
  put_player(path[3]);
  f.frames(2);
  EXPECT_EQ(plate.position, 1);
  EXPECT_EQ(plate_text(4, "Place"), "1st / 2");
  EXPECT_NEAR(plate.gap_metres, distance_along(path, path[3]) - distance_along(path, rival.position()), 2.0f);
  EXPECT_EQ(plate_text(4, "Gap").rfind("YOU LEAD BY ", 0), 0u);
  const float to_go = distance_along(path, f.level_object(4, "EndPoint").position()) - distance_along(path, f.player().position());
  EXPECT_NEAR(std::stof(plate_text(4, "ToGo")), to_go, 2.0f) << plate_text(4, "ToGo");
}

TEST_F(RaceHud, OnlyRaceLevelsShowAPlateAndTheStreetRaceCountsFourCars) {
  f.drive(8);
  f.frames(1);
  EXPECT_TRUE(f.object("hud_Canvas/Counters/RacePlate Level 8").active_in_hierarchy());
  EXPECT_FALSE(f.object("hud_Canvas/Counters/RacePlate Level 4").active_self());
  EXPECT_NE(plate_text(8, "Place").find(" / 4"), std::string::npos) << plate_text(8, "Place");
  MissionFixture other;
  other.drive(2);
  other.frames(1);
  for (int level : {4, 8}) EXPECT_FALSE(other.object("hud_Canvas/Counters/RacePlate Level " + std::to_string(level)).active_self());
}

// Every race rival waits on the race's own side of the ring road, ahead of the player's stop,
// facing the same way, clear of the others; and keeps to that side, clear of the others, as the
// field sets off: nobody starts in the oncoming lane or drives at the player.
TEST(RaceRivals, StartAndDriveOffOnThePlayersSideOfTheRoad) {
  struct Case {
    int level;
    std::vector<std::string> rivals;
  };
  // From the start's lane: the centre line lies 3 m to its left, the kerb 4 m to its right, the
  // next junction some 50 m ahead; a car is 1.9 m wide and 4.4 m long.
  constexpr float centre_line = -3.0f, kerb = 4.0f, half_width = 0.95f, length = 4.4f, before_the_turn = 45.0f;
  for (const Case& c : {Case{4, {"Rival"}}, Case{8, {"Rival 1", "Rival 2", "Rival 3"}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    MissionFixture g;
    g.drive(c.level);
    const GameObject& start = g.level_object(c.level, "StartPoint");
    const glm::vec3 ahead = glm::normalize(glm::vec3(start.forward().x, 0.0f, start.forward().z));
    const glm::vec3 right{ahead.z, 0.0f, -ahead.x};
    auto aside = [&](const GameObject& o) { return glm::dot(o.position() - start.position(), right); };
    auto along = [&](const GameObject& o) { return glm::dot(o.position() - start.position(), ahead); };
    std::vector<GameObject*> cars;
    for (const std::string& name : c.rivals) cars.push_back(&g.level_object(c.level, name));
    auto check = [&](const std::string& when) {
      for (std::size_t a = 0; a < cars.size(); ++a) {
        if (along(*cars[a]) > before_the_turn) continue;
        const float x = aside(*cars[a]);
        EXPECT_GE(x - half_width, centre_line) << cars[a]->name << " " << when;
        EXPECT_LE(x + half_width, kerb) << cars[a]->name << " " << when;
        for (std::size_t b = a + 1; b < cars.size(); ++b) {
          const bool overlap = std::abs(along(*cars[a]) - along(*cars[b])) < length &&
                               std::abs(aside(*cars[a]) - aside(*cars[b])) < 2.0f * half_width;
          EXPECT_FALSE(overlap) << cars[a]->name << " and " << cars[b]->name << " " << when;
        }
      }
    };
    for (GameObject* car : cars) {
      EXPECT_GT(along(*car), 0.0f) << car->name << " past the start line";
      EXPECT_GT(glm::dot(car->forward(), start.forward()), 0.95f) << car->name;
    }
    check("on the grid");
    for (GameObject* car : cars) car->need<WaypointFollower>().set_enabled(true);
    for (int i = 0; i < 200; ++i) {
      g.frames(6);
      if (std::all_of(cars.begin(), cars.end(), [&](GameObject* car) { return along(*car) > before_the_turn; })) break;
      check("after " + std::to_string((i + 1) * 6) + " frames");
    }
  }
}

// The prisoner level's accomplice races the player to the court: its plate says how far it still
// has to drive there along its own route (not the straight line across the blocks), only while
// the court is the goal and only in that level.
TEST(AccompliceHud, ThePlateShowsTheAccomplicesWayLeftToTheCourtWhileItIsTheGoal) {
  MissionFixture f;
  f.drive(6);
  f.seconds(2.0);
  GameObject& plate = f.object("hud_Canvas/Counters/Accomplice");
  ASSERT_TRUE(plate.active_in_hierarchy());
  GameObject& car = f.level_object(6, "Accomplice");
  const GameObject& court = f.level_object(6, "StartPoint");
  // Its own street runs straight to the court; sent round a block instead, the plate follows.
  std::vector<glm::vec3>& path = car.need<WaypointFollower>().points;
  const glm::vec3 aside{0.0f, 0.0f, -90.0f};
  path = {car.position(), car.position() + aside, court.position() + aside, court.position()};
  f.frames(1);
  const float left = distance_along(path, court.position()) - distance_along(path, car.position());
  EXPECT_GT(left, glm::distance(car.position(), court.position()) + 150.0f) << "round the block";
  const std::string shown = f.object("hud_Canvas/Counters/Accomplice/Plate/Distance").need<Text>().text;
  EXPECT_NEAR(std::stof(shown), left, 1.5f) << shown;
  f.level_object(6, "StartPoint").set_active(false);  // the prisoner collected
  f.frames(1);
  EXPECT_FALSE(plate.active_self());
  MissionFixture other;
  other.drive(9);
  other.frames(2);
  EXPECT_FALSE(other.object("hud_Canvas/Counters/Accomplice").active_self());
}

}  // namespace
}  // namespace rc::testing

namespace rc::testing {
namespace {

// The timed levels' bar keeps out of the top middle, where the far road and the gates on it
// show, and clear of every plate that can share the top of the screen with it, from 4:3
// to wide windows.
TEST(CountdownHud, TheTimeBarLeavesTheTopMiddleFreeAndMeetsNoPlate) {
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  for (int level : {1, 3, 10}) {
    MissionFixture f;
    f.drive(level);
    f.frames(2);
    GameObject& room = f.object("hud_Canvas/Countdown");
    ASSERT_TRUE(room.active_in_hierarchy()) << "level " << level;
    const Widget& bar = room.child("Track")->need<Image>();
    std::vector<std::pair<std::string, const Widget*>> others;
    GameObject& hud = f.object("hud_Canvas");
    for (GameObject* c : hud.children()) {
      if (c == &room) continue;
      if (c->name == "Counters") {
        for (GameObject* plate : c->children())
          for (GameObject* part : plate->children())
            if (const Widget* w = part->get<Image>()) others.emplace_back(plate->name, w);
      } else if (const Widget* w = c->get<Image>()) {
        others.emplace_back(c->name, w);
      } else if (const Widget* b = c->get<Button>()) {
        others.emplace_back(c->name, b);
      }
    }
    ASSERT_GT(others.size(), 3u);
    for (float width : {960.0f, 1280.0f, 1706.7f}) {
      f.engine.canvas_width = width;
      const Rect at = bar.rect(width);
      const Rect under_badge{{width * 0.5f - 110.0f, 98.0f}, {width * 0.5f + 110.0f, canvas_height * 0.5f}};
      EXPECT_FALSE(overlap(at, under_badge)) << "level " << level << " at " << width;
      for (const auto& [name, w] : others)
        EXPECT_FALSE(overlap(at, w->rect(width))) << "level " << level << " at " << width << ": meets " << name;
    }
  }
}

// Every level's HUD, once driving: the top middle, where the far road and the gates on it show
// (from the high view most of all), holds nothing, and no two of its blocks (buttons, plates,
// the badge, the map) share an area, from 4:3 to wide windows. Groups are see-through and count
// by what they hold; the off-screen goal marker runs round the edge by design.
TEST(MissionHud, EveryLevelLeavesTheFarRoadClearAndNothingSitsOnAnother) {
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
  };
  for (int level = 1; level <= 10; ++level) {
    MissionFixture f;
    f.drive(level);
    f.frames(2);
    std::vector<std::pair<std::string, const Widget*>> blocks;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      if (!o.active_in_hierarchy() || o.name == "NavIndicator") return;
      const Widget* w = o.get<Button>();
      const Image* img = o.get<Image>();
      if (!w && img && img->color.a > 0.0f) w = img;
      if (w && w->visible()) {
        blocks.emplace_back(o.name, w);
        return;
      }
      for (GameObject* c : o.children()) walk(*c);
    };
    walk(f.object("hud_Canvas"));
    ASSERT_GE(blocks.size(), 5u) << "level " << level;
    for (float width : {960.0f, 1280.0f, 1706.7f, 2560.0f}) {
      f.engine.canvas_width = width;
      const Rect far_road{{width * 0.5f - 100.0f, 0.0f}, {width * 0.5f + 100.0f, 150.0f}};
      for (std::size_t a = 0; a < blocks.size(); ++a) {
        const Rect ra = blocks[a].second->rect(width);
        EXPECT_FALSE(overlap(ra, far_road)) << "level " << level << " at " << width << ": " << blocks[a].first;
        for (std::size_t b = a + 1; b < blocks.size(); ++b)
          EXPECT_FALSE(overlap(ra, blocks[b].second->rect(width)))
              << "level " << level << " at " << width << ": " << blocks[a].first << " meets " << blocks[b].first;
      }
    }
  }
}

}  // namespace
}  // namespace rc::testing
