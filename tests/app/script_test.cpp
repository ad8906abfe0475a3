/*
 * Checks the script language from the splitting of a line into words to whole scripts run on the
 * engine's test scene. The reading tests call the parser directly and compare its errors, while
 * the running tests go through RunFixture, which parses the text, then alternates the runner with
 * engine frames until the script is done or fails. A script with a parse error never gets a
 * runner. Scene state lives in the fixture, not in the script, so within one test the click count
 * and the panel's visibility carry over from run to run and the order of the runs matters.
 */
#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "app/script_access.hpp"
#include "run_fixture.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"

namespace rc {
namespace {

TEST(ScriptReading, WordsSplitOnSpacesQuotesGroupAndHashStartsAComment) {
  std::vector<std::string> w;
  std::string err;
  ASSERT_TRUE(split_words(R"(wait-until log "Level Completed Was ==== 3" within 5 # done)", w, err));
  EXPECT_EQ(w, (std::vector<std::string>{"wait-until", "log", "Level Completed Was ==== 3", "within", "5"}));
  // Inside quotes a hash is ordinary text, so it must not cut the line short.
  ASSERT_TRUE(split_words(R"(expect gui.label "a # b")", w, err));
  EXPECT_EQ(w.back(), "a # b");
  // Empty quotes give an empty word rather than no word, which lets a script expect an empty
  // value.
  ASSERT_TRUE(split_words(R"(expect x "")", w, err));
  EXPECT_EQ(w.back(), "");
  EXPECT_FALSE(split_words(R"(expect log "open)", w, err));
}

TEST(ScriptReading, EveryBadLineIsReportedWithFileAndLineBeforeAnythingRuns) {
  const CommandRegistry reg = make_command_registry();
  Scenario s;
  std::vector<std::string> errors;
  const std::string text =
      "frames 10\n"
      "fly away\n"
      "frames\n"
      "wait soon\n"
      "frames -3\n"
      "expect gui\n"
      "wait-until scene MainMenu within later\n"
      "press noclass\n"
      "clock advance x\n"
      "net maybe\n"
      "screenshot shot.jpg\n"
      "expect log \"unterminated\n"
      "# a comment\n"
      "\n"
      "quit\n";
  EXPECT_FALSE(parse_script_text(text, "t.txt", reg, s, errors));
  const std::vector<std::string> starts = {"t.txt:2: unknown command 'fly'",
                                           "t.txt:3: 'frames' takes 1 argument(s), got 0",
                                           "t.txt:4: bad number for seconds: 'soon'",
                                           "t.txt:5: bad number for frames: '-3'",
                                           "t.txt:6: 'gui' takes one value",
                                           "t.txt:7: bad number for seconds: 'later'",
                                           "t.txt:8: expected Class.member",
                                           "t.txt:9: bad number for days",
                                           "t.txt:10: expected online or offline",
                                           "t.txt:11: expected a .png file name",
                                           "t.txt:12: unterminated quote"};
  // This has to stop the test on a mismatch, since the loop below indexes both lists with the same
  // counter.
  ASSERT_EQ(errors.size(), starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(errors[i].rfind(starts[i], 0), 0u) << errors[i];
  // One bad line empties the whole script: even the valid `frames 10` and `quit` are dropped, so
  // nothing can run in part.
  EXPECT_TRUE(s.lines.empty());
}

// Every number has one rule: finite, and inside the range its meaning allows.
TEST(ScriptReading, NumbersOutsideTheirRangeAreRefusedBeforeAnythingRuns) {
  const CommandRegistry reg = make_command_registry();
  struct Case {
    std::string line;
    std::string error;  // empty: accepted
  };
  // Both ends of a range are allowed, as 0 and 86400 seconds show. The frame limit is the same
  // length of time at 60 frames a second: 86400 x 60 = 5184000.
  const Case cases[] = {
      {"wait 1e18", "bad number for seconds: '1e18' (expected a number from 0 to 86400)"},
      {"wait -1", "bad number for seconds: '-1'"},
      {"wait inf", "bad number for seconds: 'inf'"},
      {"wait nan", "bad number for seconds: 'nan'"},
      {"wait 86400", ""},
      {"wait 0", ""},
      {"frames 1000000000000", "bad number for frames: '1000000000000' (expected a whole number from 0 to 5184000)"},
      {"frames 99999999999999999999999", "bad number for frames"},
      {"frames 1.5", "bad number for frames: '1.5'"},
      {"frames 0", ""},
      {"hold accelerate 1e9", "bad number for seconds: '1e9'"},
      {"hold accelerate -0.5", "bad number for seconds: '-0.5'"},
      {"hold accelerate 2.5", ""},
      {"wait-until scene MainMenu within 1e308", "bad number for seconds: '1e308'"},
      {"wait-until scene MainMenu within -1", "bad number for seconds: '-1'"},
      {"clock advance -5", "bad number for days: '-5'"},
      {"clock advance 1e18", "bad number for days: '1e18'"},
      {"clock advance 1 -2", "bad number for hours: '-2'"},
      {"clock advance 5 12", ""},
      {"ads primary.banner latency 1e9", "bad number for seconds: '1e9'"},
      {"ads primary.banner latency -1", "bad number for seconds: '-1'"},
      {"drive-to Destination within 1e30", "bad number for seconds: '1e30'"},
      {"drive-to Destination within -3", "bad number for seconds: '-3'"},
      {"expect timescale 1e300", "bad number for timescale: '1e300'"},
      {"slide Canvas/Slider -1e99", "bad number for slider value: '-1e99'"},
  };
  for (const Case& c : cases) {
    Scenario s;
    std::vector<std::string> errors;
    // The case goes on the second line, after a valid one, so the expected prefix also checks that
    // the line number is counted and not fixed at 1.
    const bool ok = parse_script_text("frames 1\n" + c.line + "\n", "t.txt", reg, s, errors);
    if (c.error.empty()) {
      EXPECT_TRUE(ok) << c.line << ": " << (errors.empty() ? "" : errors[0]);
      continue;
    }
    // A bad number must give a single error, and the check also guards the errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].rfind("t.txt:2: " + c.error, 0), 0u) << errors[0];
  }
}

TEST(ScriptRunning, OperationArgumentsAtTheEndsOfTheIntRangeDoNotOverflow) {
  testing::RunFixture f;
  // Sums stop at the limits of int. The click and the 5 leave the count at 2147483647. The first
  // negative call brings it to -1, the second would reach -2147483649 and is held at -2147483648,
  // and the third leaves it there.
  EXPECT_EQ(f.run("call TestProbe.Add 2147483647\ncall TestProbe.Click\ncall TestProbe.Add 5\n"
                  "expect TestProbe.clicks 2147483647\n"
                  "call TestProbe.Add -2147483648\ncall TestProbe.Add -2147483648\ncall TestProbe.Add -2147483648\n"
                  "expect TestProbe.clicks -2147483648\n"),
            "");
}

TEST(ScriptRunning, AScreenshotWithNothingRenderedSkipsTheRunInsteadOfPassing) {
  testing::RunFixture f;  // no frontend: nothing is rendered
  EXPECT_EQ(f.run("frames 1\nscreenshot shot.png\nframes 1\n"), "s.txt:2: expected screenshot shot.png, got nothing rendered in this run");
  // The returned text looks like that of any failed expectation; this flag is what tells a skipped
  // run from a failed one.
  EXPECT_TRUE(f.ctx.skipped);
}

TEST(ScriptAccess, MemberPathsNameInstancesAndListElements) {
  auto p = parse_member_path("gui[2].levelparking[10]");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->cls, "gui");
  EXPECT_EQ(p->instance, 2);
  EXPECT_EQ(p->member, "levelparking");
  EXPECT_EQ(p->element, 10);
  // In turn: no member, no class, an empty member, an index that is not a number, an unclosed
  // bracket and a negative index.
  for (const char* bad : {"gui", ".x", "gui.", "gui[x].a", "gui.a[", "gui.a[-1]"}) EXPECT_FALSE(parse_member_path(bad)) << bad;
  // Values that both read as numbers are compared as numbers, so trailing zeros don't matter; a
  // number and a word such as `true` are not equal.
  EXPECT_TRUE(values_equal("1", "1.0"));
  EXPECT_TRUE(values_equal("0.95", "0.950000"));
  EXPECT_FALSE(values_equal("1", "true"));
  EXPECT_TRUE(values_equal("SampleScene 2", "SampleScene 2"));
}

using testing::RunFixture;

TEST(ScriptRunning, ExpectationsFailWithWhatWasExpectedAndWhatWasThere) {
  RunFixture f;
  // The press leaves the count at 1, which the failures below then report as the value found.
  EXPECT_EQ(f.run("expect TestProbe.clicks 0\npress TestProbe.Click\nexpect TestProbe.clicks 1\n"), "");
  EXPECT_EQ(f.run("expect TestProbe.clicks 5\n"), "s.txt:1: expected TestProbe.clicks 5, got 1");
  EXPECT_EQ(f.run("expect scene MainMenu\n"), "s.txt:1: expected scene MainMenu, got TestScene");
  EXPECT_EQ(f.run("expect pref Cash 10\n"), "s.txt:1: expected pref Cash 10, got 0");
  EXPECT_EQ(f.run("expect Nobody.x 1\n"), "s.txt:1: expected Nobody.x 1, got no live Nobody in scene 'TestScene'");
  // A wrong member name is answered with the names that do exist, in full, so adding a field to
  // TestProbe changes this text.
  EXPECT_EQ(f.run("expect TestProbe.nothing 1\n"), "s.txt:1: expected TestProbe.nothing 1, got TestProbe has no field, reading or component 'nothing' (fields: clicks, ticks, "
            "seconds, routine_done, label, panel, status; readings: enabled; components of its object: TestProbe)");
  // After `wait-until`, `within` is a time limit and not a tolerance, which is why the message
  // gives it in seconds.
  EXPECT_EQ(f.run("wait-until TestProbe.clicks 9 within 0.5\n"), "s.txt:1: expected TestProbe.clicks 9 within 0.5 s, got 1");
  // The scene was loaded by the fixture before any script ran, so `expect log` must also see lines
  // written earlier.
  EXPECT_EQ(f.run("expect timescale 1\nexpect log \"scene loaded: TestScene\"\n"), "");
}

TEST(ScriptRunning, PressFindsOnlyVisibleInteractableButtonsAndListsWhatIsThere) {
  RunFixture f;
  // Hiding the panel takes its button out of reach, which sets up the refused press below.
  EXPECT_EQ(f.run("call TestProbe.TogglePanel\nexpect TestProbe.panel inactive\n"), "");
  const std::string failure = f.run("press TestProbe.Click\n");
  EXPECT_EQ(failure.rfind("s.txt:1: expected a visible, interactable button bound to TestProbe.Click, got none", 0), 0u)
      << failure;
  // A count of 1 once the panel is back shows that the refused press did not click. `press` names
  // what a button is bound to, while `tap` names its object's path.
  EXPECT_EQ(f.run("call TestProbe.TogglePanel\ntap Canvas/Panel/ClickButton\nexpect TestProbe.clicks 1\n"), "");
  EXPECT_NE(f.run("tap Canvas/Panel/Nothing\n"), "");
  EXPECT_EQ(f.run("call TestProbe.Fly\n"), "s.txt:1: expected an operation TestProbe.Fly, got none");
}

TEST(ScriptRunning, WaitsCountUnscaledGameTimeAndFramesCountFrames) {
  RunFixture f;
  const double t0 = f.engine.time().unscaled_time();
  EXPECT_EQ(f.run("wait 1.5\n"), "");
  // A wait can end only on a frame boundary, so it may be off by up to one frame of 1/60 s; the
  // 1e-9 absorbs rounding in the sum.
  EXPECT_NEAR(f.engine.time().unscaled_time() - t0, 1.5, 1.0 / 60.0 + 1e-9);
  const auto frame0 = f.engine.time().frame();
  EXPECT_EQ(f.run("frames 7\n"), "");
  // Frames are counted exactly: the runner reports the end of the script before an eighth step is
  // made.
  EXPECT_EQ(f.engine.time().frame() - frame0, 7);
  EXPECT_EQ(f.run("wait-until TestProbe.routine_done true within 5\nexpect TestProbe.label done\n"), "");
}

}  // namespace
}  // namespace rc
