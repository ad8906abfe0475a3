// The menu controller's way through the menu: first start, level locks, panel chain, level
// choice and the hand-over to the level scenes.
#include <climits>

#include "game/core/Startloading.hpp"
#include "game/core/saved_keys.hpp"
#include "menu_fixture.hpp"

namespace rc::testing {
namespace {

// Drives the menu controller from its first start to the level scenes, through the same named
// operations its buttons use. Opening the menu turns the stored unlock counts into playable
// buttons and locks; the chosen mode and level are then written to the store, and the loading
// panel's script picks the scene from there. The controller is reached through a class-wide
// instance slot, so a menu must be loaded before menu() is used, and references to its parts end
// with that scene.
int unlocked(const std::vector<Ref<Button>>& buttons, const std::vector<Ref<GameObject>>& locks) {
  int n = 0;
  // The two lists run in parallel and locks is indexed unchecked, so it must be at least as long
  // as buttons.
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    const bool open = buttons[k]->interactable;
    EXPECT_EQ(open, !locks[k]->active_self()) << "button " << k + 1 << " and its lock disagree";
    // The playable buttons are always the first ones.
    if (open) {
      // n counts the open buttons so far, so a gap shows up: with the first and third open, the
      // third compares 2 with 1 and fails.
      EXPECT_EQ(static_cast<int>(k), n++);
    }
  }
  return n;
}

struct MenuTest : GameFixture {
  // Needs a live controller. Tests that expect an empty slot use get_if() instead.
  gui& menu() { return shared<guiShared>().instance.get(); }
  void open_menu() {
    load("MainMenu");
    frames(1);
  }
};

TEST(MenuFirstStart, WritesTheUnlockCountsOnceAndOpensOnlyTheFirstLevels) {
  MenuTest f;
  f.open_menu();
  // The store starts empty, so this 1 was written by opening the menu.
  EXPECT_EQ(f.prefs.get_int(key::LevelCompleted), 1);
  EXPECT_EQ(f.prefs.get_int(key::LevelCompletedparking), 1);
  ASSERT_EQ(f.menu().level.size(), 10u);
  ASSERT_EQ(f.menu().levelparking.size(), 40u);
  EXPECT_EQ(unlocked(f.menu().level, f.menu().Locked), 1);
  EXPECT_EQ(unlocked(f.menu().levelparking, f.menu().Locked_Parking), 1);
  EXPECT_TRUE(f.menu().MainMenu_Panel->active_self());
  EXPECT_FALSE(f.menu().Loading_Bar->active_self()) << "the loading panel waits for a level";
}

// The same stored value goes into both modes' counts, but the lists differ in length: 10 missions
// and 40 parking levels.
struct UnlockCase {
  const char* what;
  Prefs::Kind kind;
  int stored;
  int missions_open;
  int parking_open;
};

class MenuUnlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(MenuUnlock, OpensTheStoredCountWithinTheListAndNeverLocksLevelOne) {
  const UnlockCase& c = GetParam();
  MenuTest f;
  // A text row ignores the stored number and puts a word under both integer keys.
  if (c.kind == Prefs::Kind::text) {
    f.prefs.set_string(key::LevelCompleted, "four");
    f.prefs.set_string(key::LevelCompletedparking, "four");
  } else {
    f.prefs.set_int(key::LevelCompleted, c.stored);
    f.prefs.set_int(key::LevelCompletedparking, c.stored);
  }
  f.open_menu();
  EXPECT_EQ(unlocked(f.menu().level, f.menu().Locked), c.missions_open) << c.what;
  EXPECT_EQ(unlocked(f.menu().levelparking, f.menu().Locked_Parking), c.parking_open) << c.what;
  if (c.kind != Prefs::Kind::text) {
    EXPECT_EQ(f.prefs.get_int(key::LevelCompleted), c.stored) << "never rewritten";
  }
}

// The result is the stored count held between 1 and the list's length: 99 opens 10 and 40, and -3
// opens 1. The int minimum is there because subtracting from it would overflow.
INSTANTIATE_TEST_SUITE_P(StoredCounts, MenuUnlock,
                         ::testing::Values(UnlockCase{"four", Prefs::Kind::integer, 4, 4, 4},
                                           UnlockCase{"all missions", Prefs::Kind::integer, 10, 10, 10},
                                           UnlockCase{"all parking", Prefs::Kind::integer, 40, 10, 40},
                                           UnlockCase{"above both lists", Prefs::Kind::integer, 99, 10, 40},
                                           UnlockCase{"zero", Prefs::Kind::integer, 0, 1, 1},
                                           UnlockCase{"negative", Prefs::Kind::integer, -3, 1, 1},
                                           UnlockCase{"int minimum", Prefs::Kind::integer, INT_MIN, 1, 1},
                                           UnlockCase{"a string", Prefs::Kind::text, 0, 1, 1}));

TEST(MenuChain, GarageModeAndLevelPanelsKeepOnePanelShownAndHandOverToParking) {
  MenuTest f;
  f.open_menu();
  gui& m = f.menu();
  // Collects the names of the panels that are on, so comparing with a one-name list also proves
  // that the other five are off.
  auto shown = [&] {
    std::vector<std::string> out;
    for (Ref<GameObject>* p : {&m.MainMenu_Panel, &m.Garrage_Panel, &m.Mode_panel, &m.level_Panel, &m.Parking_panel,
                               &m.Loading_Bar})
      if ((*p)->active_self()) out.push_back((*p)->name);
    return out;
  };
  f.call(m, "OnGarrage");
  EXPECT_EQ(shown(), std::vector<std::string>{"Garage"});
  f.call(m, "next");
  EXPECT_EQ(shown(), std::vector<std::string>{"ModePanel"});
  f.call(m, "SelectParking");
  EXPECT_EQ(f.prefs.get_int(key::Mode), 2);
  EXPECT_EQ(shown(), std::vector<std::string>{"ParkingLevels"});
  f.call(m, "SelectParkingLevel", 1);
  EXPECT_EQ(f.prefs.get_int(key::Parking), 1);
  EXPECT_EQ(shown(), std::vector<std::string>{"LoadingPanel"});

  // The loader requests the level at 95 %; the level replaces the menu at the end of that frame.
  Ref<Startloading> loader(&f.only<Startloading>());
  // Copied now, because the loader no longer exists when the time is checked.
  const float speed = loader->speed;
  int frames = 0;
  // The cap of 600 frames is ten seconds, so a loader that stalls fails the test instead of
  // hanging it.
  while (f.engine.scenes().active_name() == "MainMenu" && frames < 600) {
    EXPECT_FALSE(loader->once) << "the menu stays no frame after the request";
    f.frames(1);
    ++frames;
  }
  EXPECT_EQ(f.engine.scenes().active_name(), "SampleScene 2");
  // The figure fits a bar whose remaining gap shrinks as e^(-speed * t): e^-3 is about 0.05, which
  // leaves 0.95 filled. The tolerance of 0.2 s is 12 frames.
  EXPECT_NEAR(frames / 60.0, 3.0 / speed, 0.2) << "from empty it reaches 0.95 in about 3/speed seconds";
  EXPECT_FALSE(loader.valid()) << "the menu's scripts went with it";
}

TEST(MenuChain, CareerPicksAMissionLevelAndLoadsTheMissionScene) {
  MenuTest f;
  // Set before the menu opens, since the locks are worked out then.
  f.prefs.set_int(key::LevelCompleted, 3);
  f.open_menu();
  f.call(f.menu(), "OnGarrage");
  f.call(f.menu(), "next");
  f.call(f.menu(), "SelectCareer");
  EXPECT_EQ(f.prefs.get_int(key::Mode), 1);
  EXPECT_TRUE(f.menu().level_Panel->active_self());
  // Clicking the button itself also covers its binding to the level number: index 2 must store 3.
  f.menu().level[2]->click();  // level 3, unlocked
  EXPECT_EQ(f.prefs.get_int(key::Level), 3);
  EXPECT_TRUE(f.run_until_scene("SampleScene 1", 5.0));
}

TEST(MenuChain, LevelsOutsideTheModeAreRefusedBeforeAnythingIsWritten) {
  MenuTest f;
  f.open_menu();
  gui& m = f.menu();
  // Both panels are opened by hand, so a refused call can be seen to leave the level panel up.
  m.level_Panel->set_active(true);
  m.Parking_panel->set_active(true);
  // 11 and 41 are the first numbers past the 10 missions and 40 parking levels.
  for (int bad : {0, -1, 11, INT_MAX}) f.call(m, "SelectLevel", bad);
  for (int bad : {0, -1, 41, INT_MIN}) f.call(m, "SelectParkingLevel", bad);
  // Asks for the key itself, because an absent number could not be told from a stored 0.
  EXPECT_FALSE(f.prefs.has_key(key::Level));
  EXPECT_FALSE(f.prefs.has_key(key::Parking));
  EXPECT_TRUE(m.level_Panel->active_self());
  EXPECT_FALSE(m.Loading_Bar->active_self());
  f.call(m, "SelectParkingLevel", 40);
  EXPECT_EQ(f.prefs.get_int(key::Parking), 40) << "the last level is in range";
}

TEST(MenuChain, AModeNeverChosenLeavesTheLoadingPanelWhereItStops) {
  MenuTest f;
  f.open_menu();
  // Opens the loading panel directly, with no mode in the store. The loader still makes its one
  // request, but no scene follows from it.
  f.menu().Loading_Bar->set_active(true);
  f.seconds(6.0);
  Startloading& loader = f.only<Startloading>();
  EXPECT_TRUE(loader.once);
  EXPECT_EQ(f.engine.scenes().active_name(), "MainMenu");
  const std::string label = loader.loadingtext->text;
  f.seconds(1.0);
  EXPECT_EQ(loader.loadingtext->text, label) << "the label is not updated after the request";
}

TEST(MenuCash, EveryLabelShowsTheBalanceAsAPlainNumber) {
  MenuTest f;
  f.open_menu();
  ASSERT_GE(f.menu().Cash.size(), 4u) << "one per panel with a top bar";
  for (int cash : {0, 1500, -250, 1234567}) {
    f.prefs.set_int(key::Cash, cash);
    // One frame is enough for the labels to follow the store; the menu is not reopened.
    f.frames(1);
    for (const Ref<Text>& label : f.menu().Cash) EXPECT_EQ(label->text, std::to_string(cash));
  }
}

TEST(MenuCash, TheRewardAddsTwoHundredAndClosesTheOffer) {
  MenuTest f;
  f.prefs.set_int(key::Cash, 50);
  f.open_menu();
  f.menu().rewardPanel->set_active(true);
  f.menu().RewardPanel();
  EXPECT_EQ(f.prefs.get_int(key::Cash), 250);
  EXPECT_FALSE(f.menu().rewardPanel->active_self());
  // INT_MAX - 100 + 200 would overflow, so the sum has to stop at INT_MAX.
  f.prefs.set_int(key::Cash, INT_MAX - 100);
  f.menu().RewardPanel();
  EXPECT_EQ(f.prefs.get_int(key::Cash), INT_MAX) << "a huge balance does not wrap round to negative";
}

TEST(MenuInstance, ASecondControllerRemovesItselfButStillRunsTheFirstStartStep) {
  MenuTest f;
  f.open_menu();
  gui* first = &f.menu();
  // The first controller has already written the counts. Clearing the store makes a write by the
  // duplicate visible.
  f.prefs.delete_all();
  GameObject& extra = f.engine.create("SecondMenu");
  extra.add<gui>();
  // No frame has run since add(), so the first-start step happens as the component is added; the
  // removal is checked after the next frame.
  EXPECT_EQ(f.prefs.get_int(key::LevelCompleted), 1) << "the first-start step ran for the duplicate";
  f.frames(1);
  EXPECT_EQ(f.engine.find("SecondMenu", true), nullptr);
  // Compares addresses: the slot must still hold the first controller, not merely some controller.
  EXPECT_EQ(f.shared<guiShared>().instance.get_if(), first);
}

TEST(MenuInstance, AControllerWhoseSceneIsGoneReadsAsNoneAndANewOneTakesOver) {
  MenuTest f;
  f.open_menu();
  // Loading a level directly takes the menu scene away, and the slot must then read as empty
  // rather than keep a dead controller.
  f.load("SampleScene 2");
  EXPECT_EQ(f.shared<guiShared>().instance.get_if(), nullptr);
  f.open_menu();
  EXPECT_NE(f.shared<guiShared>().instance.get_if(), nullptr);
  EXPECT_EQ(unlocked(f.menu().level, f.menu().Locked), 1) << "read afresh";
}

TEST(MenuFailure, AMissingPanelSkipsOnlyTheRestOfThatOperation) {
  MenuTest f;
  f.open_menu();
  gui& m = f.menu();
  // Empties the reference to stand in for a panel missing from the scene.
  m.level_Panel.reset();
  // call() also asserts that the operation was found and run, so the failure inside it must not
  // come back as a refused call.
  f.call(m, "SelectLevel", 2);
  EXPECT_EQ(f.prefs.get_int(key::Level), 2) << "the step before the failure stays done";
  EXPECT_FALSE(m.Loading_Bar->active_self()) << "the steps after it are skipped";
  f.call(m, "OnGarrage");
  EXPECT_TRUE(m.Garrage_Panel->active_self()) << "the menu goes on";
}

}  // namespace
}  // namespace rc::testing
