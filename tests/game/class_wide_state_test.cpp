// Class-wide state of the game's scripts: readable by name from the start of a run, before any
// script has touched it, and back at its app-start value in every new run.
#include "tests/game/menu_fixture.hpp"

#include "game/menu/gui.hpp"

namespace rc::testing {
namespace {

TEST(ClassWideState, EveryDeclaredMemberReadsItsAppStartValueBeforeAnyScriptRuns) {
  GameFixture f;
  struct Case {
    const char* cls;
    const char* member;
    const char* value;
  };
  const Case cases[] = {
      {"gui", "instance", "none"},          {"gui", "adsshow", "0"},
      {"AdsManager", "Instance", "none"},   {"AdsManager", "OpenAppPause", "false"},
      {"Gamemanager", "instance", "none"},  {"Gamemanager", "skip", "0"},
      {"Cam_Move_Anim", "is_move", "false"}, {"Cam_Move_Anim", "instance", "none"},
      {"CountdownScript", "canCount", "false"}, {"checkpoints", "no", "6"},
      {"FireFighter", "checker", "false"},  {"ArrowDirection", "Check", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.member);
    const std::optional<FieldValue> v = f.engine.session().read(c.cls, c.member);
    ASSERT_TRUE(v);
    EXPECT_EQ(describe(*v), c.value);
  }
}

TEST(ClassWideState, ANewEngineIsANewRun) {
  {
    GameFixture first;
    first.load("Splash");  // creates the ad manager
    first.load("MainMenu");
    first.frames(1);
    first.call(first.shared<guiShared>().instance.get(), "OnGarrage");
    EXPECT_EQ(describe(*first.engine.session().read("gui", "adsshow")), "1");
    EXPECT_EQ(describe(*first.engine.session().read("gui", "instance")), "active");
  }
  GameFixture next;
  EXPECT_EQ(describe(*next.engine.session().read("gui", "adsshow")), "0");
  EXPECT_EQ(describe(*next.engine.session().read("gui", "instance")), "none");
}

}  // namespace
}  // namespace rc::testing
