// The objective scripts of the races, the pursuit, the bus stop and the prisoner run: who gets
// there first decides, and the first ending stands.
#include "engine/animation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/missions/Level13.hpp"
#include "game/missions/Level3.hpp"
#include "game/missions/Level_11.hpp"
#include "game/missions/OntriggerPoints.hpp"
#include "game/missions/cutscene11.hpp"
#include "game/missions/distanceFail.hpp"
#include "game/missions/endPointLevel11.hpp"
#include "game/missions/endpointLevel04.hpp"
#include "game/missions/endpointLevel13.hpp"
#include "game/missions/level04.hpp"
#include "game/missions/level8script.hpp"
#include "game/missions/prisonerend.hpp"
#include "game/world/fallow.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

// A fresh level-2 scene with spare goals and opponents the scripts under test are wired to.
struct Scripts : ::testing::Test {
  // Tests build their scripts on these spare objects and mostly call on_trigger_enter directly, so
  // the order of arrivals is exact and needs no driving.
  MissionFixture f;
  GameObject* start = nullptr;
  GameObject* end = nullptr;
  void SetUp() override {
    f.drive(2);
    start = &f.engine.create("Start");
    end = &f.engine.create("End");
    end->set_active(false);
  }
  GameManager& gm() { return f.gm(); }
  GameObject& tagged_object(const std::string& name, const std::string& tag) {
    GameObject& o = f.engine.create(name);
    o.tag = tag;
    return o;
  }
  // The follower starts disabled, so a test can tell when a script sets the opponent off. A test
  // about stopping opponents must enable it first.
  GameObject& opponent(const std::string& name) {
    GameObject& o = tagged_object(name, "Enemy");
    o.add<WaypointFollower>().set_enabled(false);
    return o;
  }
  bool frozen() { return f.player().need<Rigidbody>().is_kinematic(); }
  bool completed() { return gm().CompletePanel->active_self(); }
  bool failed() { return gm().FailPanel->active_self(); }
};

TEST_F(Scripts, Level3OpensTheEndAtOnceWithoutAClipAndAfterItsLengthWithOne) {
  for (const bool with_clip : {false, true}) {
    SCOPED_TRACE(with_clip ? "clip" : "no clip");
    // Both passes share one scene, so the goals and the car are put back to their opening state;
    // otherwise the first pass would leave the end open and the car frozen for the second.
    start->set_active(true);
    end->set_active(false);
    f.player().need<Rigidbody>().set_kinematic(false);
    GameObject& holder = f.engine.create("Gate");
    Animator& gate = holder.add<Animator>();
    gate.set_enabled(false);
    Level3& script = holder.add<Level3>();
    script.EndPoint = end;
    script.StartPoint = start;
    script.anima = &gate;
    // With no clip set the script has nothing to wait for and opens the end within the trigger
    // call itself.
    if (with_clip) {
      script.anim.name = "open";
      script.anim.length = 1.0f;
    }
    f.frames(1);
    // Any object other than the player must leave the start alone, and this has to be tried before
    // the player's entry switches it off.
    script.on_trigger_enter(tagged_object("Bystander", "Vehicle"));
    EXPECT_TRUE(start->active_self());
    script.on_trigger_enter(f.player());
    EXPECT_TRUE(frozen());
    EXPECT_EQ(gate.enabled(), with_clip);
    EXPECT_EQ(end->active_self(), !with_clip);
    // The clip lasts 1 s, so 0.9 s is still too early and the further 0.2 s brings it to 1.1 s,
    // just past the end.
    f.seconds(0.9);
    EXPECT_EQ(end->active_self(), !with_clip);
    f.seconds(0.2);
    EXPECT_TRUE(end->active_self());
    EXPECT_FALSE(start->active_self());
  }
}

TEST_F(Scripts, ARaceOpponentFirstFailsWhereverThePlayerIsAndNotAfterAWin) {
  GameObject& rival = opponent("Rival");
  level04& line = start->add<level04>();
  line.EndPoint = end;
  line.StartPoint = start;
  line.Enemy = &rival;
  endpointLevel04& finish = end->add<endpointLevel04>();
  finish.gm = &gm();
  line.on_trigger_enter(f.player());
  EXPECT_TRUE(rival.get<WaypointFollower>()->enabled()) << "the opponent sets off";
  EXPECT_TRUE(end->active_self());
  // The player's entry neither fails the level nor counts here as a win: the rival coming in after
  // it still brings up the failure panel.
  finish.on_trigger_enter(f.player());
  EXPECT_FALSE(failed());
  finish.on_trigger_enter(rival);
  EXPECT_TRUE(failed());
  // The player arriving later cannot turn the loss into a paid win.
  gm().LevelComplete();
  EXPECT_FALSE(completed());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 0);
}

TEST_F(Scripts, AfterAWinNoFailureSourceShowsTheFailurePanel) {
  GameObject& rival = opponent("Rival");
  GameObject& accomplice = tagged_object("Accomplice", "Vehicle");
  endpointLevel04& finish = end->add<endpointLevel04>();
  finish.gm = &gm();
  prisonerend& guard = accomplice.add<prisonerend>();
  guard.gm = &gm();
  // An object without the right tag would leave the guard quiet, as the lamp post does in the next
  // test, and this check would then prove nothing.
  GameObject& court = tagged_object("Court", "StartPoint");
  gm().LevelComplete();
  ASSERT_TRUE(completed());
  finish.on_trigger_enter(rival);
  guard.on_trigger_enter(court);
  EXPECT_FALSE(failed());
}

TEST(PrisonerEnd, TheAccompliceAtTheCourtFailsTheLevel) {
  MissionFixture f;
  f.drive(6);
  GameObject& car = f.engine.create("Accomplice");
  prisonerend& guard = car.add<prisonerend>();
  guard.gm = &f.gm();
  GameObject& other = f.engine.create("Lamp post");
  // The harmless object goes first, because once the level has failed the panel stays on and could
  // no longer show that this one was ignored.
  guard.on_trigger_enter(other);
  EXPECT_FALSE(f.gm().FailPanel->active_self());
  guard.on_trigger_enter(f.level_object(6, "StartPoint"));
  EXPECT_TRUE(f.gm().FailPanel->active_self());
}

// Three rivals are wired both to the cutscene script and to the finish, the two lists the finish
// can reach. The tests differ only in who enters the finish first.
struct StreetRace : Scripts {
  std::vector<GameObject*> rivals;
  endPointLevel11* finish = nullptr;
  void SetUp() override {
    // Must come first: it loads the level and creates the end object that the finish script is
    // added to below.
    Scripts::SetUp();
    GameObject& cut = f.engine.create("RaceCut");
    cutscene11& cs = cut.add<cutscene11>();
    cut.set_active(false);
    for (int i = 0; i < 3; ++i) {
      rivals.push_back(&opponent("Rival " + std::to_string(i)));
      // The helper leaves followers off, so they are turned on here. Without this, the later check
      // that a lost race stops them would pass on its own.
      rivals.back()->get<WaypointFollower>()->set_enabled(true);
      cs.enemy.emplace_back(rivals.back());
    }
    finish = &end->add<endPointLevel11>();
    finish->l11 = &cs;
    for (GameObject* r : rivals) finish->enmy.emplace_back(r);
  }
};

TEST_F(StreetRace, ThePlayerFirstWinsAndTheRivalsGo) {
  finish->on_trigger_enter(f.player());
  EXPECT_TRUE(completed());
  EXPECT_TRUE(frozen());
  EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
  for (GameObject* r : rivals) EXPECT_FALSE(r->active_self());
  // That text is logged when a rival arrives first, so its absence shows the losing branch was not
  // taken.
  EXPECT_FALSE(f.logged("123"));
}

TEST_F(StreetRace, ARivalFirstLogsStopsTheRivalsAndFails) {
  // One rival is enough, and it need not be the first in the list; all three must then stop, not
  // just the one that arrived.
  finish->on_trigger_enter(*rivals[1]);
  EXPECT_TRUE(f.logged("123"));
  EXPECT_TRUE(failed());
  EXPECT_TRUE(frozen());
  EXPECT_EQ(f.engine.audio().master_volume(), 0.0f);
  for (GameObject* r : rivals) EXPECT_FALSE(r->get<WaypointFollower>()->enabled());
  finish->on_trigger_enter(f.player());
  EXPECT_FALSE(completed()) << "no level shows both panels";
  EXPECT_EQ(f.prefs.get_int(key::Cash), 0);
}

TEST_F(Scripts, Level11StopsTheCarForTheStartCutsceneAndClearsTheBarrier) {
  GameObject& cut = f.engine.create("Cut");
  cut.set_active(false);
  GameObject& barrier = f.engine.create("Barrier");
  Level_11& line = start->add<Level_11>();
  line.StartPoint = start;
  line.cutscene = &cut;
  line.endPoint = end;
  line.cubebarrer = &barrier;
  // A rival crossing the start first must not clear the barrier. The player's entry afterwards
  // does everything in a single call, with no frames run in between.
  line.on_trigger_enter(tagged_object("Rival", "Enemy"));
  EXPECT_TRUE(barrier.active_self());
  line.on_trigger_enter(f.player());
  EXPECT_TRUE(cut.active_self());
  EXPECT_TRUE(end->active_self());
  EXPECT_FALSE(start->active_self());
  EXPECT_FALSE(barrier.active_self());
  EXPECT_TRUE(frozen());
}

TEST_F(Scripts, FollowingEndsWhenTheSuspectsReachTheirHideout) {
  GameObject& a = opponent("Suspect A");
  GameObject& b = opponent("Suspect B");
  distanceFail& leash = b.add<distanceFail>();
  // The leash starts off so that distance is not judged before the trail begins; the player's
  // entry into the start turns it on together with both followers.
  leash.set_enabled(false);
  leash.object2 = &b;
  leash.gm = &gm();
  Level13& trail = start->add<Level13>();
  trail.EndPoint = end;
  trail.StartPoint = start;
  trail.Enemy = &a;
  trail.Enemy1 = &b;
  leash.l13 = &trail;
  endpointLevel13& hideout = end->add<endpointLevel13>();
  hideout.gm = &gm();
  hideout.l13 = &trail;
  trail.on_trigger_enter(f.player());
  EXPECT_TRUE(a.get<WaypointFollower>()->enabled());
  EXPECT_TRUE(b.get<WaypointFollower>()->enabled());
  EXPECT_TRUE(leash.enabled());
  // The player's entry is tried before the suspect's, since after a win it could not be told
  // apart. One suspect arriving is enough to win, and both are then stopped.
  hideout.on_trigger_enter(f.player());
  EXPECT_FALSE(completed()) << "the player arriving is not the end";
  hideout.on_trigger_enter(a);
  EXPECT_TRUE(completed());
  EXPECT_FALSE(a.get<WaypointFollower>()->enabled());
  EXPECT_FALSE(b.get<WaypointFollower>()->enabled());
}

// The limit itself still passes: exactly 50 keeps the chase going and 50.1 ends it, so the
// comparison must be a strict one. The distance is measured from the player to object2, not from
// the object that carries the script.
TEST_F(Scripts, TheLeashFailsOnlyBeyondFiftyUnitsAndLogsTheDistance) {
  struct Case {
    float distance;
    bool fails;
  };
  for (const Case c : {Case{49.9f, false}, Case{50.0f, false}, Case{50.1f, true}}) {
    SCOPED_TRACE(c.distance);
    // The panel belongs to the one shared scene, so it is cleared to keep a failure in one case
    // from showing in the next.
    gm().FailPanel->set_active(false);
    GameObject& a = opponent("A");
    GameObject& b = opponent("B");
    // The suspect is set moving by hand, so that the failing case has something to stop and the
    // others show it left running.
    a.get<WaypointFollower>()->set_enabled(true);
    Level13& trail = f.engine.create("Trail").add<Level13>();
    trail.Enemy = &a;
    trail.Enemy1 = &b;
    GameObject& reference = f.engine.create("Reference");
    const glm::vec3 at = f.player().position();
    reference.set_position(at + glm::vec3(c.distance, 0.0f, 0.0f));
    distanceFail& leash = b.add<distanceFail>();
    leash.object2 = &reference;
    leash.gm = &gm();
    leash.l13 = &trail;
    leash.update();
    // The expected text comes from the actual positions, not from the case's number: adding 49.9
    // to a coordinate and subtracting it again can round, and the shortest text of the result
    // would then no longer be 49.9.
    EXPECT_TRUE(f.logged(distance_text(glm::distance(at, reference.position()))));
    EXPECT_EQ(gm().FailPanel->active_self(), c.fails);
    EXPECT_EQ(a.get<WaypointFollower>()->enabled(), !c.fails);
    // The objects of each pass stay in the scene, so the leash is switched off to keep it from
    // judging distances alongside the next one.
    leash.set_enabled(false);
  }
}

// The nearest float to 49.9 is really about 49.9000015, yet 49.9 is enough to read the same float
// back, so no further digits may appear. A whole number gets no decimal point.
TEST(DistanceText, IsTheShortestDecimalThatReadsBack) {
  EXPECT_EQ(distance_text(50.0f), "50");
  EXPECT_EQ(distance_text(49.9f), "49.9");
  EXPECT_EQ(distance_text(0.5f), "0.5");
}

// Sets up a stop with two waiting passengers, a door where the car stands, and one vehicle to hide
// beside one that was hidden already. Nothing is triggered yet; the test does that itself.
struct BusStop : Scripts {
  std::vector<GameObject*> passengers;
  GameObject* drag = nullptr;
  GameObject* traffic = nullptr;
  GameObject* parked = nullptr;
  level8script* stop = nullptr;
  void SetUp() override {
    Scripts::SetUp();
    tagged_object("Door", "HandleTrigger").set_position(f.player().position());
    for (int i = 0; i < 2; ++i) {
      GameObject& p = f.engine.create("Passenger " + std::to_string(i));
      // Placed 3 and 4 units from the door, so neither is on board when the stop is triggered.
      p.set_position(f.player().position() + glm::vec3(3.0f + static_cast<float>(i), 0.0f, 0.0f));
      // Animator and fallow are both off at first, so the test can see the stop switch them on for
      // each passenger.
      p.add<Animator>().set_enabled(false);
      p.add<fallow>().set_enabled(false);
      passengers.push_back(&p);
    }
    drag = &f.engine.create("MobileDrag");
    traffic = &tagged_object("Traffic", "Vehicle");
    parked = &tagged_object("Parked", "Vehicle");
    parked->set_active(false);
    stop = &start->add<level8script>();
    stop->EndPoint = end;
    stop->StartPoint = start;
    stop->mobiledrag = drag;
    for (GameObject* p : passengers) stop->man.emplace_back(p);
    // Runs one frame with everything wired up, before a test triggers the stop.
    f.frames(1);
  }
};

TEST_F(BusStop, TheFirstPassengerOnBoardReleasesTheBusAndOpensTheTerminal) {
  stop->on_trigger_enter(f.player());
  EXPECT_TRUE(frozen());
  EXPECT_FALSE(drag->active_self());
  EXPECT_FALSE(gm().hud_Canvas->active_self());
  EXPECT_FALSE(traffic->active_self());
  for (GameObject* p : passengers) {
    EXPECT_TRUE(p->get<Animator>()->enabled());
    EXPECT_TRUE(p->get<fallow>()->enabled());
  }
  // Several frames with both passengers still there show that the bus waits for a boarding and is
  // not let go by time alone.
  f.frames(5);
  EXPECT_TRUE(frozen()) << "nobody has boarded yet";
  // Boarding is played by destroying the passenger, which the stop notices on the next frame. The
  // second one still exists then, so the release does not wait for everybody.
  f.engine.destroy_now(*passengers[0]);
  f.frames(1);
  EXPECT_FALSE(frozen());
  EXPECT_TRUE(drag->active_self());
  EXPECT_TRUE(gm().hud_Canvas->active_self());
  EXPECT_TRUE(gm().drive_Canvas->active_self());
  EXPECT_TRUE(end->active_self());
  EXPECT_FALSE(start->active_self()) << "the stop's script sits on it, so the hand-over is over";
  EXPECT_TRUE(traffic->active_self());
  EXPECT_FALSE(parked->active_self()) << "only what the stop hid comes back";
}

TEST(OntriggerPoints, NotesOnlyEndPoints) {
  MissionFixture f;
  f.drive(2);
  OntriggerPoints& marker = f.engine.create("Marker").add<OntriggerPoints>();
  // The player comes first, because a line once logged would hide whether the player had caused
  // it.
  marker.on_trigger_enter(f.player());
  EXPECT_FALSE(f.logged("collided"));
  marker.on_trigger_enter(f.level_object(2, "EndPoint"));
  EXPECT_TRUE(f.logged("collided"));
}

// The street race holds the car where it entered the start until GO. Wherever across the start
// that was, kerb to kerb and beyond by a car's width, the way straight on is clear: no post of
// the start's gantry in front of the car's nose, however far to the side it came.
TEST(StreetRaceStart, ACarHeldAnywhereOnTheStartDrivesOffWithNothingInFront) {
  // Casts rays straight ahead from places across the start's width, instead of driving a car from
  // each one, and reports each fixture found within 12 m.
  MissionFixture f;
  f.drive(8);
  const GameObject& start = f.level_object(8, "StartPoint");
  const BoxCollider& zone = start.need<BoxCollider>();
  // Crossing forward with up gives left in this engine's axes, hence the sign change: forward +z
  // and up +y give -x, which becomes +x.
  const glm::vec3 fwd = start.forward(), right = glm::cross(fwd, glm::vec3(0.0f, 1.0f, 0.0f)) * -1.0f;
  constexpr float car_half_width = 0.95f;
  // For a zone 10 m wide this is 5 + 0.95 - 0.05 = 5.9 m: the car's centre is outside the zone,
  // but 5 cm of its side still reaches in.
  const float reach = zone.size.x * 0.5f + car_half_width - 0.05f;  // the car just touching the zone's side
  PhysicsWorld& world = PhysicsWorld::of(f.engine);
  f.frames(1);
  // The small allowance keeps the last position from being lost to rounding that builds up over
  // the 0.25 m steps.
  for (float side = -reach; side <= reach + 1e-3f; side += 0.25f) {
    // Three rays stand for the car's width: its left side, its middle and its right side, 0.95 m
    // apart. Something thinner than that gap can slip between them at one position, but the 0.25 m
    // steps sideways close it.
    for (float edge : {-car_half_width, 0.0f, car_half_width}) {
      // The rays begin half the zone's depth behind the start's position, on the side a car comes
      // in from, and 0.8 m up.
      const glm::vec3 from = start.position() + right * (zone.center.x + side + edge) - fwd * (zone.size.z * 0.5f) +
                             glm::vec3(0.0f, 0.8f, 0.0f);
      float travelled = 0.0f;
      glm::vec3 at = from;
      // Past the other racers and the player's own car: only the street's fixtures count.
      while (const auto hit = world.raycast(at, fwd, 12.0f - travelled, all_layers)) {
        // Opponents, the player's car and anything with a rigidbody can move, so the ray carries
        // on beyond them. Only a hit that is none of these counts as an obstacle.
        if (!hit->object->compare_tag("Enemy") && !hit->object->compare_tag("Player") && !hit->rigidbody) {
          ADD_FAILURE() << hit->object->name << " " << travelled + hit->distance << " m ahead of a car " << side << " m across";
          break;
        }
        // The extra 0.1 m moves the next ray beyond the surface just hit, so the same one is not
        // found over and over. A hit at 4 m restarts the ray at 4.1 m with 7.9 m left.
        travelled += hit->distance + 0.1f;
        at = from + fwd * travelled;
        // Stops before the remaining length, 12 less the distance covered, could reach zero or go
        // negative in the next cast.
        if (travelled >= 12.0f) break;
      }
    }
  }
}

}  // namespace
}  // namespace rc::testing
