#include <cstdlib>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "frontend/frontend.hpp"

namespace rc {

namespace {

// Fixed frames and no devices; a script's screenshots are drawn by an off-screen window kept
// aside for them, so a run without screenshots never touches GL.
class HeadlessFrontend final : public Frontend {
 public:
  HeadlessFrontend(Engine& engine, const FrontendOptions& options) {
    if (!options.screenshots) return;
    // EGL without X: the same pictures in CI as on a desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    FrontendOptions off = options;
    off.headless = false;
    off.fullscreen = false;
    off.audio = false;
    std::string error;
    offscreen_ = Frontend::create(engine, off, error);
    if (!offscreen_) engine.log().warning("screenshots will be skipped: " + error);
  }

  bool headless() const override { return true; }
  bool poll() override { return true; }
  float frame_delta() override { return 1.0f / 60.0f; }
  // Frames are drawn only when a screenshot asks for one.
  void render() override {}
  bool can_screenshot() const override { return offscreen_ != nullptr; }

  bool screenshot(const std::string& png_path, std::string& error) override {
    if (!offscreen_) {
      error = "nothing is rendered in this run";
      return false;
    }
    offscreen_->render();
    return offscreen_->screenshot(png_path, error);
  }

  double render_cpu_ms() const override { return offscreen_ ? offscreen_->render_cpu_ms() : 0.0; }
  const RenderStats* render_stats() const override { return offscreen_ ? offscreen_->render_stats() : nullptr; }
  bool text_available() const override { return offscreen_ && offscreen_->text_available(); }
  int width() const override { return offscreen_ ? offscreen_->width() : 0; }
  int height() const override { return offscreen_ ? offscreen_->height() : 0; }
  void resize(int width, int height) override {
    if (offscreen_) offscreen_->resize(width, height);
  }

 private:
  std::unique_ptr<Frontend> offscreen_;
};

bool named(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

}  // namespace

std::unique_ptr<Frontend> Frontend::create_headless(Engine& engine, const FrontendOptions& options) {
  return std::make_unique<HeadlessFrontend>(engine, options);
}

bool Frontend::display_available() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

std::unique_ptr<Frontend> Frontend::open(Engine& engine, const FrontendOptions& options, std::string& notice) {
  if (options.headless) return create_headless(engine, options);
  if (!display_available()) {
    notice = "no display found; running headless";
    return create_headless(engine, options);
  }
  // An X display and no Wayland one: go straight to X, so no other driver is tried (and
  // prints its own complaints) on the way.
  if (!named("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "x11", 0);
  std::string error;
  if (auto window = create(engine, options, error)) return window;
  notice = error + "; running headless";
  // SDL is not brought up again with another video driver: this run renders nothing.
  FrontendOptions plain = options;
  plain.screenshots = false;
  return create_headless(engine, plain);
}

}  // namespace rc
