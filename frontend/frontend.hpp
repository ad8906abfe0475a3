#pragma once
// The frontend as the app sees it: a window with a GL context, input devices and the audio
// device, feeding the engine's input model and drawing and playing the engine's model; or the
// headless backend behind the same interface, which draws nothing but asked-for screenshots.
#include <memory>
#include <string>

namespace rc {

class Engine;
struct RenderStats;

struct FrontendOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Shrink the window, keeping its shape, where the screen is smaller than it.
  bool fit_to_display = false;
  bool vsync = false;
  bool audio = true;  // off for headless runs that only render screenshots
  bool headless = false;  // no window: fixed 1/60 s frames, no devices
  // Headless: a script will ask for screenshots, so an off-screen GL context is kept for them.
  bool screenshots = false;
  // Where DejaVuSans.ttf and DejaVuSans-Bold.ttf live (Debian's fonts-dejavu-core).
  std::string font_dir = "/usr/share/fonts/truetype/dejavu";
  // Where F12 writes screenshots; empty: the data dir (beside the prefs file), else the cwd.
  std::string screenshot_dir;
};

class Frontend {
 public:
  // nullptr and a reason when no window or GL 3.3 context can be had; a missing audio device
  // or font is not a reason (the game goes on silently or without text).
  static std::unique_ptr<Frontend> create(Engine& engine, const FrontendOptions& options, std::string& error);
  // The headless backend; with options.screenshots an off-screen context for them, when one
  // can be had (else a warning, and screenshots are skipped).
  static std::unique_ptr<Frontend> create_headless(Engine& engine, const FrontendOptions& options);
  // The window, or the headless backend when asked for or when no window can be had; notice
  // then says why. Never nullptr.
  static std::unique_ptr<Frontend> open(Engine& engine, const FrontendOptions& options, std::string& notice);
  // An X or Wayland display is named in the environment.
  static bool display_available();
  virtual ~Frontend() = default;

  // No window, no player: a script run ends with its script.
  virtual bool headless() const { return false; }
  // Seconds the engine steps this frame: the wall clock since the last frame in a window (at
  // most 0.1 s), 1/60 s headless. Called once per frame, before stepping.
  virtual float frame_delta() = 0;
  // After render(): waits out the rest of the frame at the engine's target frame rate.
  virtual void pace() {}
  // False when this run draws nothing, so screenshots are skipped rather than failed.
  virtual bool can_screenshot() const { return true; }
  // Pumps window, keyboard, mouse, touch and gamepad events into the engine; false once closed.
  // F11 toggles fullscreen, F12 writes a screenshot, F1 the debug overlay.
  virtual bool poll() = 0;
  // Draws every camera, the meshes, particles and UI, and mixes the frame's audio.
  virtual void render() = 0;
  // Exactly what is on screen, as PNG.
  virtual bool screenshot(const std::string& png_path, std::string& error) = 0;

  // For the benchmarks, the overlay and tests.
  // CPU time the last render() took on the calling thread (ours and the GL driver's work on it,
  // not waiting for the GPU or a software rasterizer's threads), the buffer swap not included.
  virtual double render_cpu_ms() const { return 0.0; }
  virtual const RenderStats* render_stats() const { return nullptr; }
  virtual bool audio_open() const { return false; }
  virtual bool text_available() const { return false; }
  virtual void set_overlay(bool) {}
  virtual int width() const { return 0; }  // drawable pixels
  virtual int height() const { return 0; }
  virtual void resize(int /*width*/, int /*height*/) {}
};

}  // namespace rc
