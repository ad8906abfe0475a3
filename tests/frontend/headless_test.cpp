// The headless backend: the same interface as the window, fixed frames, and GL only for the
// screenshots a script asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stb_image.h>

#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "frontend/frontend.hpp"

namespace rc {
namespace {

// Sets an environment variable (or removes it, for nullptr) for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before anything is changed, because the pointer from
    // getenv may become invalid once the variable is set again.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that was unset is removed again rather than left empty, since the two can mean
  // different things to the code that reads it.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  // A copy would restore the variable a second time, perhaps after another scope had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

struct HeadlessTest : ::testing::Test {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};
  HeadlessTest() {
    log.set_quiet(true);
    // Scenes are loaded by name, so they have to be registered first.
    register_scenes(engine);
    engine.load_scene_now("TestScene");
  }
};

TEST_F(HeadlessTest, StepsFixedFramesAndDrawsNothingUnasked) {
  const auto f = Frontend::create_headless(engine, {});
  EXPECT_TRUE(f->headless());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f->poll());
    // The step is the same on each frame, however long the loop really takes, which keeps headless
    // runs repeatable.
    EXPECT_FLOAT_EQ(f->frame_delta(), 1.0f / 60.0f);
    f->render();
    f->pace();
  }
  EXPECT_FALSE(f->can_screenshot());
  std::string error;
  EXPECT_FALSE(f->screenshot((std::filesystem::temp_directory_path() / "rc-never.png").string(), error));
  // With default options no screenshots were asked for, so the call must fail with a reason rather
  // than write an empty picture.
  EXPECT_NE(error.find("nothing is rendered"), std::string::npos) << error;
  EXPECT_EQ(f->render_stats(), nullptr);
}

TEST_F(HeadlessTest, AskedForScreenshotsAreDrawnOffScreenAtTheRunsSize) {
  FrontendOptions o;
  o.headless = true;
  o.screenshots = true;
  o.width = 320;
  o.height = 200;
  const auto f = Frontend::create_headless(engine, o);
  if (!f->can_screenshot()) GTEST_SKIP() << "no off-screen GL 3.3 context here; screenshots are not tested";
  EXPECT_TRUE(f->headless());
  EXPECT_FLOAT_EQ(f->frame_delta(), 1.0f / 60.0f);
  // The process id keeps test runs going on at the same time from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() / ("rc-headless-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(f->screenshot(path.string(), error)) << error;
  int w = 0, h = 0, n = 0;
  // Reads only the size from the image header, without decoding the pixels.
  EXPECT_TRUE(stbi_info(path.string().c_str(), &w, &h, &n));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  std::filesystem::remove(path);
}

TEST_F(HeadlessTest, OpenFallsBackToHeadlessAndSaysWhy) {
  struct Case {
    const char* what;
    bool asked_headless;
    const char* display;
    bool notice;
  };
  const Case cases[] = {
      {"asked for", true, ":0", false},
      {"no display named", false, nullptr, true},
      {"an empty display name", false, "", true},
  };
  for (const Case& c : cases) {
    ScopedEnv x("DISPLAY", c.display);
    // Removed in each case, or a Wayland session on the machine running the test would count as a
    // display.
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    FrontendOptions o;
    o.headless = c.asked_headless;
    std::string notice;
    const auto f = Frontend::open(engine, o, notice);
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_TRUE(f->headless()) << c.what;
    // A notice is due only when headless wasn't what the caller asked for.
    EXPECT_EQ(!notice.empty(), c.notice) << c.what << ": " << notice;
    if (c.notice) {
      EXPECT_NE(notice.find("running headless"), std::string::npos) << notice;
    }
    // An empty name counts as no display, just like a missing one. The null check must come first,
    // before the name is read.
    EXPECT_EQ(Frontend::display_available(), c.display && *c.display) << c.what;
  }
}

}  // namespace
}  // namespace rc
