/*
 * Covers typed blocks of shared values held by the engine's session. A block comes into being at
 * its defaults, through get or declare, and later gets return the same object; its members can
 * also be read by class and member name. A new engine starts over with fresh blocks.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace rc {
namespace {

// reflect() ties each field to the name that read() looks up; the order of its calls is also the
// order member_names() returns.
struct CounterShared {
  static constexpr std::string_view class_name = "Counter";
  int no = 0;
  bool Check = false;
  Ref<GameObject> target;
  static void reflect(SharedTable<CounterShared>& t) {
    t.member("no", &CounterShared::no).member("Check", &CounterShared::Check).member("target", &CounterShared::target);
  }
};

TEST(SessionTest, BlocksStartAtDefaultsAndLiveExactlyAsLongAsTheirEngine) {
  {
    testing::EngineFixture f;
    CounterShared& s = f.engine.session().get<CounterShared>();
    EXPECT_EQ(s.no, 0);
    s.no = 7;
    EXPECT_EQ(&f.engine.session().get<CounterShared>(), &s);
    EXPECT_EQ(describe(*f.engine.session().read("Counter", "no")), "7");
  }
  testing::EngineFixture next_run;
  EXPECT_EQ(next_run.engine.session().get<CounterShared>().no, 0);
}

TEST(SessionTest, MembersReadByNameOnceDeclaredAndUnsetReferencesReadAsMissing) {
  testing::EngineFixture f;
  Session& session = f.engine.session();
  EXPECT_FALSE(session.read("Counter", "no"));
  EXPECT_FALSE(session.has_class("Counter"));
  session.declare<CounterShared>();
  EXPECT_TRUE(session.has_class("Counter"));
  EXPECT_EQ(describe(*session.read("Counter", "Check")), "false");
  // A declared member with an unset reference still gives a result, one holding MissingValue; an
  // undeclared name gives no result at all.
  EXPECT_TRUE(std::holds_alternative<MissingValue>(session.read("Counter", "target")->v));
  EXPECT_FALSE(session.read("Counter", "nothing"));
  GameObject& o = f.engine.create("thing");
  session.get<CounterShared>().target = o;
  EXPECT_EQ(describe(*session.read("Counter", "target")), "active");
  // Destroying the object turns the reference back to missing, though nobody reset it.
  f.engine.destroy_now(o);
  EXPECT_TRUE(std::holds_alternative<MissingValue>(session.read("Counter", "target")->v));
  EXPECT_EQ(session.member_names(), (std::vector<std::string>{"Counter.no", "Counter.Check", "Counter.target"}));
}

}  // namespace
}  // namespace rc
