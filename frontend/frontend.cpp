/*
 * Runs an Engine's window, input, sound and drawing on SDL and OpenGL. Frontend::create returns an
 * object only after open() has acquired a window, a context and the renderers. poll() turns SDL
 * events into engine input; render() takes a snapshot of the engine, draws the world and then the
 * UI, hands the sounds to the mixer and swaps. frame_delta() marks the start of a frame and pace()
 * sleeps relative to that mark, so frame_delta() has to come first. The mixer is reached from two
 * threads, the caller's and SDL's audio thread.
 */
#include "frontend/frontend.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <stb_image_write.h>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui_input.hpp"
#include "frontend/font.hpp"
#include "frontend/fullscreen.hpp"
#include "frontend/input_map.hpp"
#include "frontend/mixer.hpp"
#include "frontend/scene_renderer.hpp"
#include "frontend/snapshot.hpp"
#include "frontend/ui_renderer.hpp"

namespace rc {

namespace {

using Clock = std::chrono::steady_clock;

// Baking the glyphs and synthesizing the clips take a moment; a process that opens several
// windows (tests, benchmarks) does it once.
std::shared_ptr<const FontAtlas> shared_fonts(const std::string& dir, std::string& error) {
  // The lock is held through the bake too, so two threads opening windows at once do not both bake
  // the same folder.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const FontAtlas>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(dir);
  if (it != cache.end()) {
    // A failed load stays in the cache, so the files are not tried again. Only the first caller
    // gets load()'s own message; later ones get this one.
    if (!it->second->loaded()) error = "font not found in " + dir;
    return it->second;
  }
  auto atlas = std::make_shared<FontAtlas>();
  atlas->load(dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", error);
  cache.emplace(dir, atlas);
  return atlas;
}

std::shared_ptr<const ClipBank> shared_clips() {
  static std::mutex mutex;
  static std::shared_ptr<const ClipBank> bank;
  std::lock_guard lock(mutex);
  // Built on the first request; the static pointer then keeps it alive after the last window
  // closes.
  if (!bank) bank = std::make_shared<ClipBank>();
  return bank;
}

// True when this machine plainly has no sound system: the audio library would only print its
// own errors on the way to failing. A driver chosen by SDL_AUDIODRIVER is always tried.
bool no_sound_system() {
  // PULSE_SERVER may name a server on another machine, so a missing local device proves nothing.
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as absent.
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    const std::filesystem::path dir(run);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec)) return false;
  }
  return true;
}

// Local time to the second, so two names made within one second are equal and the caller has to
// tell them apart.
std::string timestamp_name() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "roadcall-%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// One window with its GL context, renderers and devices. Its methods use the window's context and
// SDL's event queue without locks, apart from audio_callback, which SDL runs on its own thread and
// which touches nothing here but mixer_.
class SdlFrontend final : public Frontend {
 public:
  SdlFrontend(Engine& engine, const FrontendOptions& options) : engine_(engine), options_(options) {}

  ~SdlFrontend() override {
    // Closing the device ends the callback before mixer_, which it uses, is destroyed with the
    // other members. Each step here checks what was really opened, so the destructor also cleans
    // up after an open() that stopped halfway.
    if (audio_device_) SDL_CloseAudioDevice(audio_device_);
    if (audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (pad_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // GL objects go before their context.
    ui_.reset();
    scene_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_subsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Acquires things in order of dependence and records each one, so that after a failure the
  // destructor releases just what was obtained. Only video, GL and the renderers are required;
  // without fonts, gamepads or sound the game still runs.
  bool open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display: ") + SDL_GetError();
      return false;
    }
    video_subsystem_ = true;
    // With an unreachable display SDL falls through to its off-screen driver: a window nobody
    // sees. Only a run that asked for that driver (headless screenshots, tests) may have it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && *wanted)) {
      error = "no display could be opened (only SDL's " + driver + " video driver answered)";
      return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    // The GL attributes apply to windows and contexts created afterwards, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The world is drawn off screen with a depth buffer of its own; the window takes a copy and the
    // UI, and without depth a software rasterizer copies into it on its fast path.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    int w = std::max(64, options_.width), h = std::max(64, options_.height);
    SDL_Rect usable{};
    if (options_.fit_to_display && SDL_GetDisplayUsableBounds(0, &usable) == 0) fit_window(w, h, usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("roadcall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      error = std::string("no window: ") + SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
      return false;
    }
    // Made fullscreen after it exists, the same way F11 does: a bare X server ignores the flag
    // at creation too, and the picture would be drawn for a size the window never takes.
    if (options_.fullscreen) fullscreen_.set(window_, true);
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy asks the current context, hence the call to make it current first. It returns ten
    // times the major version plus the minor, so 33 stands for 3.3.
    if (epoxy_gl_version() < 33) {
      error = "OpenGL 3.3 is needed; this display offers " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10);
      return false;
    }
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);  // refused under Xvfb: harmless

    std::string font_error;
    fonts_ = shared_fonts(options_.font_dir, font_error);
    if (!fonts_->loaded()) engine_.log().error("text will not be drawn: " + font_error);

    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UiRenderer>();
    std::string gl_error;
    if (!scene_->init(gl_error) || !ui_->init(*fonts_, gl_error)) {
      error = "renderer: " + gl_error;
      return false;
    }

    // Pads that are already plugged in are announced as added-device events, so poll() opens them
    // the same way as later ones.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) pad_subsystem_ = true;
    if (options_.audio) open_audio();
    // Pointer positions are converted with these sizes, so they must be known before the first
    // poll().
    update_size();
    last_frame_ = Clock::now();
    return true;
  }

  // Drains SDL's queue, then passes the gathered pointer events to the engine in one go, which
  // lets push_pointer merge moves first. Returns false once the window has been closed.
  bool poll() override {
    SDL_Event e;
    bool pad_moved = false;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT: window_event(e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: key_event(e.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            push_pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::down : PointerEvent::Kind::up,
                         to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) {
            // Remembered for the overlay, which describes whatever lies under the mouse.
            mouse_ = to_canvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            push_pointer(PointerEvent::Kind::move, mouse_, 0);
          }
          break;
        case SDL_MOUSEWHEEL: engine_.input().scroll += static_cast<float>(e.wheel.y); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: finger_event(e.tfinger); break;
        // dDist is a fraction of the touch surface, so spreading two fingers by 0.1 scrolls by 1.
        case SDL_MULTIGESTURE: engine_.input().scroll += e.mgesture.dDist * 10.0f; break;
        case SDL_CONTROLLERDEVICEADDED: open_pad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: close_pad(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (auto a = action_for_button(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
            set_device_action(*a, 1, e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        // Moving a stick sends many axis events, so the pads are read once after the queue is
        // empty.
        case SDL_CONTROLLERAXISMOTION: pad_moved = true; break;
        default: break;
      }
    }
    if (pad_moved) read_pad_axes();
    for (const PointerEvent& ev : pending_) engine_.input().push_pointer(ev);
    pending_.clear();
    return !closed_;
  }

  void render() override { draw(true); }

  float frame_delta() override {
    const Clock::time_point now = Clock::now();
    // The first frame has no predecessor and counts as 1/60 s. The cap keeps a stall from becoming
    // one huge step: a two-second hang still gives 0.1.
    const float dt = frame_start_ ? std::min(0.1f, std::chrono::duration<float>(now - *frame_start_).count()) : 1.0f / 60.0f;
    frame_start_ = now;
    return dt;
  }

  void pace() override {
    const int fps = engine_.time().target_frame_rate();
    if (fps <= 0 || !frame_start_) return;
    // Measured from the frame's start, so the work already done counts: at 50 fps a frame lasts 20
    // ms, and after 12 ms of work 8 ms are slept. A rate of zero or less means no waiting.
    const auto end = *frame_start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (Clock::now() < end) std::this_thread::sleep_until(end);
  }

  bool screenshot(const std::string& png_path, std::string& error) override {
    // Draw the current state again (particles and sound stand still) and read it back before
    // the swap: the same picture as on screen, without relying on the front buffer.
    draw(false);
    // Read after draw(), which refreshes the sizes, so the buffer matches the picture just drawn.
    const int w = drawable_w_, h = drawable_h_;
    if (w <= 0 || h <= 0) {
      error = "the window has no area (minimised?)";
      return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are read without padding, as the buffer has exactly w * 3 bytes for each. With the
    // default alignment of 4, a width of 5 would write 16 bytes a row instead of 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const int stride = w * 3;
    // OpenGL returns the bottom row first and PNG wants the top row first, so the rows are copied
    // in reverse.
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < h; ++y)
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * stride, stride, flipped.begin() + static_cast<std::ptrdiff_t>(y) * stride);
    const std::filesystem::path path(png_path);
    std::error_code ec;
    // A failure to create the folder is not reported here, because the write below then fails and
    // gives the error.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!stbi_write_png(png_path.c_str(), w, h, 3, flipped.data(), stride)) {
      error = "cannot write " + png_path;
      return false;
    }
    return true;
  }

  double render_cpu_ms() const override { return cpu_ms_; }
  const RenderStats* render_stats() const override { return &stats_; }
  bool audio_open() const override { return audio_device_ != 0; }
  bool text_available() const override { return fonts_ && fonts_->loaded(); }
  void set_overlay(bool on) override { overlay_ = on; }
  int width() const override { return drawable_w_; }
  int height() const override { return drawable_h_; }
  void resize(int w, int h) override {
    // SDL rejects sizes below 1. The window manager may grant another size or grant it later, so
    // the size is read back here and again on the resize events.
    SDL_SetWindowSize(window_, std::max(1, w), std::max(1, h));
    update_size();
  }

 private:
  // ---- window and input ----

  void update_size() {
    // Mouse coordinates come in window units and GL draws in pixels. The two differ on
    // high-density displays, so both are kept.
    SDL_GetWindowSize(window_, &window_w_, &window_h_);
    SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
    engine_.canvas_width = canvas_width_for(window_w_, window_h_, engine_.canvas_width);
  }

  glm::vec2 to_canvas(float x, float y) const {
    return window_to_canvas({x, y}, window_w_, window_h_, engine_.canvas_width);
  }

  void window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED: update_size(); break;
      case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        // While minimised, draw() leaves out the picture but still passes on sounds.
        minimised_ = false;
        update_size();
        break;
      // Losing focus pauses a level through its own pause (the scripts hear on_app_pause).
      case SDL_WINDOWEVENT_FOCUS_LOST: engine_.set_focus(false); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.set_focus(true); break;
      case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
      default: break;
    }
  }

  void key_event(const SDL_KeyboardEvent& k) {
    const bool down = k.type == SDL_KEYDOWN;
    // The function keys act once, on the first press, and return before the action lookup.
    // Auto-repeat is dropped for all keys, since an action is held from press to release.
    if (down && !k.repeat) {
      switch (k.keysym.scancode) {
        case SDL_SCANCODE_F11: toggle_fullscreen(); return;
        case SDL_SCANCODE_F12: auto_screenshot(); return;
        case SDL_SCANCODE_F1: overlay_ = !overlay_; return;
        default: break;
      }
    }
    if (k.repeat) return;
    if (auto a = action_for_key(k.keysym.scancode)) {
      // Several keys share an action (W and Up): it is held while any of them is.
      std::set<SDL_Scancode>& keys = held_keys_[static_cast<std::size_t>(*a)];
      if (down) keys.insert(k.keysym.scancode);
      else keys.erase(k.keysym.scancode);
      set_device_action(*a, 0, !keys.empty());
    }
  }

  // Devices (0 keyboard, 1 gamepad) hold actions independently; the engine sees the union, and
  // only changes, so a script's `key` commands are not overwritten every frame.
  void set_device_action(Action a, int device, bool down) {
    auto& st = device_held_[static_cast<std::size_t>(a)];
    // With W held, pressing the pad button for the same action changes nothing in the union, so
    // nothing is sent; releasing W then leaves the action held by the pad.
    const bool before = st[0] || st[1];
    st[static_cast<std::size_t>(device)] = down;
    const bool after = st[0] || st[1];
    if (before != after) engine_.input().set(a, after);
  }

  void push_pointer(PointerEvent::Kind kind, glm::vec2 p, int pointer) {
    // Consecutive moves of one pointer collapse into the last: the drag distance is the same.
    if (kind == PointerEvent::Kind::move && !pending_.empty() && pending_.back().kind == PointerEvent::Kind::move &&
        pending_.back().pointer == pointer) {
      pending_.back().position = p;
      return;
    }
    // Downs and ups keep entries of their own, so a quick tap within one poll still arrives as a
    // press and a release.
    pending_.push_back({kind, p, pointer});
  }

  void finger_event(const SDL_TouchFingerEvent& f) {
    // Fingers after the first get their own pointer ids, in order of touching.
    auto it = fingers_.find(f.fingerId);
    if (it == fingers_.end()) {
      // A motion or release of a finger whose touch was not seen is ignored, as it has no pointer
      // id.
      if (f.type != SDL_FINGERDOWN) return;
      int id = 0;
      std::set<int> used;
      // Takes the lowest id not in use: with 0 and 2 taken, the new finger gets 1.
      for (auto& [k, v] : fingers_) used.insert(v);
      while (used.count(id)) ++id;
      it = fingers_.emplace(f.fingerId, id).first;
    }
    // SDL gives finger positions as fractions of the window, so they scale straight to canvas
    // units without the window size.
    const glm::vec2 p(f.x * engine_.canvas_width, f.y * canvas_height);
    // Copied before the erase below, which invalidates the iterator.
    const int id = it->second;
    if (f.type == SDL_FINGERUP) fingers_.erase(it);
    push_pointer(f.type == SDL_FINGERDOWN ? PointerEvent::Kind::down : f.type == SDL_FINGERUP ? PointerEvent::Kind::up : PointerEvent::Kind::move, p, id);
  }

  void open_pad(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      // The added event carries a device index but the removed event an instance id, so the map is
      // keyed by the instance id.
      pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      engine_.log().info(std::string("gamepad connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
    }
  }
  void close_pad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // Read again without the pad, or its last steering and pedal values would stay in force.
    read_pad_axes();
  }
  // Combines the pads by taking the strongest deflection for each control: for steering the larger
  // magnitude with its sign kept, for the triggers the larger value. With no pad open, all three
  // become zero.
  void read_pad_axes() {
    float steer = 0.0f, gas = 0.0f, brake = 0.0f;
    for (const auto& entry : pads_) {
      SDL_GameController* pad = entry.second;  // named: clang 14 lambdas cannot capture a structured binding
      auto axis = [&](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f; };
      const float s = apply_dead_zone(axis(SDL_CONTROLLER_AXIS_LEFTX), 0.15f);
      if (std::abs(s) > std::abs(steer)) steer = s;
      gas = std::max(gas, apply_dead_zone(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.05f));
      brake = std::max(brake, apply_dead_zone(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.05f));
    }
    Input& in = engine_.input();
    in.steer_axis = steer;
    in.throttle_axis = gas;
    in.brake_axis = brake;
  }

  void toggle_fullscreen() {
    fullscreen_.set(window_, !fullscreen_.on(window_));
    update_size();
  }

  void auto_screenshot() {
    std::filesystem::path dir = options_.screenshot_dir;
    // Without a configured folder, the one holding the preferences file is used, and failing that
    // the current directory.
    if (dir.empty() && !engine_.prefs().file_path().empty()) dir = engine_.prefs().file_path().parent_path();
    if (dir.empty()) dir = std::filesystem::current_path();
    std::filesystem::path path = dir / (timestamp_name() + ".png");
    // A second shot within the same second gets "-2", the next "-3", so an existing file is not
    // overwritten.
    for (int n = 2; std::filesystem::exists(path); ++n) path = dir / (timestamp_name() + "-" + std::to_string(n) + ".png");
    std::string error;
    if (screenshot(path.string(), error))
      engine_.log().info("screenshot saved: " + path.string());
    else
      engine_.log().error("screenshot failed: " + error);
  }

  // ---- audio ----

  static void audio_callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlFrontend*>(user);
    // SDL gives the length in bytes and the mixer takes stereo frames of two floats, 8 bytes each:
    // 8192 bytes are 1024 frames.
    self->mixer_->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
  }

  void open_audio() {
    clips_ = shared_clips();
    // Made before any device is opened, because the callback uses it as soon as the device is
    // unpaused. It also stays when opening fails, so sync_audio() takes the same path with or
    // without a device.
    mixer_ = std::make_unique<Mixer>(*clips_);
    if (no_sound_system()) {
      engine_.log().warning("no sound device (no /dev/snd and no sound server); the game goes on silently");
      return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      engine_.log().warning(std::string("no sound: ") + SDL_GetError() + "; the game goes on silently");
      return;
    }
    audio_subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = clips_->rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlFrontend::audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the hardware's format itself, so the callback can
    // rely on stereo floats at the clip bank's rate. A zero id means failure.
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_device_) {
      engine_.log().warning(std::string("no sound device: ") + SDL_GetError() + "; the game goes on silently");
      return;
    }
    // SDL opens a device paused; this starts the callback.
    SDL_PauseAudioDevice(audio_device_, 0);
  }

  void sync_audio() {
    AudioModel& model = engine_.audio();
    if (!mixer_) {
      // With audio switched off there is no mixer, but the one-shots must still be dropped or the
      // list would keep growing.
      model.one_shots().clear();
      return;
    }
    const float master = model.master_volume();
    glm::mat4 vp;
    glm::vec3 listener(0.0f), forward(0.0f, 0.0f, 1.0f);
    Listener ear;
    const bool has_listener = scene_->main_view(vp, listener, forward);
    if (has_listener) {
      ear.position = listener;
      // Up crossed with forward points right: looking along +z gives +x. The tiny offset keeps
      // normalize from dividing by zero when the camera looks straight up or down.
      ear.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward) + glm::vec3(1e-6f, 0, 0));
    }
    // Without a camera there is no listening point, so a null listener is passed.
    voices_ = source_requests(snap_.audio, master, has_listener ? &ear : nullptr);
    for (const VoiceRequest& r : voices_) warn_unknown_clip(r.clip);
    shots_.clear();
    for (const AudioVoiceStart& s : model.one_shots()) {
      warn_unknown_clip(s.clip.name);
      VoiceRequest r;
      r.clip = s.clip.name;
      r.volume = s.volume * master;
      shots_.push_back(std::move(r));
    }
    // Taken: a second render of this frame (a screenshot) must not play them again.
    model.one_shots().clear();
    mixer_->sync(voices_, shots_);
  }

  void warn_unknown_clip(const std::string& name) {
    // insert() reports true only for a new name, so each unknown clip is logged once and not on
    // each frame.
    if (clips_->find(name) || !warned_clips_.insert(name).second) return;
    engine_.log().warning("no sound for clip '" + name + "'");
  }

  // ---- drawing ----

  static double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
  }

  // With advance set this is a real frame: the frame timer, particles and sound move on and the
  // buffers are swapped. Without it the same state is drawn again and left in the back buffer,
  // which is what screenshot() reads.
  void draw(bool advance) {
    const auto start = Clock::now();
    const double cpu_start = thread_cpu_ms();
    if (advance) {
      frame_ms_ = std::chrono::duration<double, std::milli>(start - last_frame_).count();
      last_frame_ = start;
    }
    // Another window in this process may have made its own context current since the last draw.
    SDL_GL_MakeCurrent(window_, context_);
    update_size();
    const auto collect_start = Clock::now();
    // Collected before the early return below, because sync_audio() takes the sound sources from
    // the snapshot even when nothing is drawn.
    collect_snapshot(engine_, snap_);
    const double collect_ms = std::chrono::duration<double, std::milli>(Clock::now() - collect_start).count();
    if (drawable_w_ <= 0 || drawable_h_ <= 0 || minimised_) {
      if (advance) sync_audio();
      return;
    }
    // Particles follow scaled time since the last drawn frame, however many frames ran between.
    const double now = engine_.time().time();
    // Clamped at both ends: a clock that has gone back gives 0 instead of a negative step, and a
    // long gap without drawing gives at most 3 seconds of particle time.
    const float dt = advance ? static_cast<float>(std::clamp(now - last_scaled_time_, 0.0, 3.0)) : 0.0f;
    if (advance) last_scaled_time_ = now;
    scene_->begin_frame(snap_, engine_.environment(), quality_profile(engine_.quality().level()), dt,
                        static_cast<float>(engine_.time().unscaled_time()));
    scene_->render_targets(snap_);
    glViewport(0, 0, drawable_w_, drawable_h_);
    if (!scene_->render_screen(snap_, drawable_w_, drawable_h_)) {
      // No camera (a pure UI scene): a calm dark blue behind the panels.
      glClearColor(0.07f, 0.1f, 0.17f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const auto ui_start = Clock::now();
    ui_->begin(drawable_w_, drawable_h_);
    ui_->draw_canvases(engine_, snap_, [this](const std::string& name) { return scene_->texture_for(name); });
    if (overlay_) draw_overlay();
    // Taken before flush(), so this figure covers building the UI but not the flush.
    const double ui_ms = std::chrono::duration<double, std::milli>(Clock::now() - ui_start).count();
    ui_->flush();
    // Copied after the overlay is built, so the overlay shows the counts and CPU time of the
    // previous draw.
    stats_ = scene_->stats();
    stats_.own_ms += collect_ms + ui_ms;
    if (advance) sync_audio();
    // CPU time of this thread: our work and the driver's, not the wait for its raster threads.
    cpu_ms_ = thread_cpu_ms() - cpu_start;
    // A screenshot skips the swap, because the back buffer's contents are undefined after one.
    if (advance) SDL_GL_SwapWindow(window_);
  }

  // The script whose object lies under the mouse: a widget first, else what the view shows.
  const Component* script_under_mouse(std::string& what, const GameObject*& picked) {
    // Returns null when no script is found, but what and picked are still filled in if an object
    // was hit, so the overlay can name it.
    const GameObject* obj = nullptr;
    if (Widget* w = ui_hit_test(engine_, mouse_)) {
      // A button is best described by the script it calls.
      if (auto* b = dynamic_cast<Button*>(w))
        for (const Binding& binding : b->on_click)
          if (Component* target = binding.target.get_if(); target && target->type_info()) {
            what = w->object().path() + " -> " + target->object().path();
            picked = &w->object();
            return target;
          }
      obj = &w->object();
    } else {
      glm::mat4 vp;
      glm::vec3 pos, fwd;
      if (scene_->main_view(vp, pos, fwd) && drawable_w_ > 0 && drawable_h_ > 0) {
        // Maps canvas units to the -1 to 1 range of clip space. Canvas y grows downwards, so it is
        // flipped: the top left corner becomes (-1, 1) and the centre (0, 0).
        const glm::vec2 ndc(mouse_.x / engine_.canvas_width * 2.0f - 1.0f, 1.0f - mouse_.y / canvas_height * 2.0f);
        const glm::mat4 inv = glm::inverse(vp);
        // The same screen point is unprojected on the near and the far plane; after the division
        // by w, the line from a to b is the picking ray.
        glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f), b = inv * glm::vec4(ndc, 1.0f, 1.0f);
        a /= a.w;
        b /= b.w;
        if (const MeshRenderer* r = scene_->pick(glm::vec3(a), glm::normalize(glm::vec3(b - a)))) obj = &r->object();
      }
    }
    if (!obj) return nullptr;
    picked = obj;
    what = obj->path();
    // Climbs from the object hit towards the root, so a hit on a child mesh finds the script on
    // its parent.
    for (const GameObject* o = obj; o; o = o->parent())
      for (const auto& c : o->components())
        if (c->type_info()) return c.get();
    return nullptr;
  }

  void draw_overlay() {
    // Sizes below are in canvas units and scaled to pixels here, so the overlay takes the same
    // share of the window's height at any resolution.
    const float s = static_cast<float>(drawable_h_) / canvas_height;
    const RenderStats& st = stats_;
    const FrameProfile& prof = engine_.profile();
    std::vector<std::string> lines;
    lines.push_back("frame " + fixed(frame_ms_, 1) + " ms (" + fixed(frame_ms_ > 0 ? 1000.0 / frame_ms_ : 0.0, 0) + " fps)   render cpu " +
                    fixed(cpu_ms_, 2) + " ms (own " + fixed(st.own_ms, 2) + " ms)");
    lines.push_back("physics " + fixed(prof.physics_ms, 2) + " ms   scripts " + fixed(prof.scripts_ms, 2) + " ms   input " + fixed(prof.input_ms, 2) + " ms");
    lines.push_back("objects " + std::to_string(engine_.object_count()) + "   drawn " + std::to_string(st.instances) + " in " +
                    std::to_string(st.draw_calls) + " draws, " +
                    (st.triangles < 10000 ? std::to_string(st.triangles) : std::to_string(st.triangles / 1000) + "k") + " triangles   particles " +
                    std::to_string(st.particles));
    const auto& q = engine_.quality();
    lines.push_back("scene " + engine_.scenes().active_name() + "   quality " +
                    (q.level() >= 0 && q.level() < q.count() ? q.names()[static_cast<std::size_t>(q.level())] : std::string("?")));
    std::string what;
    const GameObject* picked = nullptr;
    const Component* script = script_under_mouse(what, picked);
    if (const Component* c = script) {
      const TypeInfo* info = c->type_info();
      lines.push_back(info->name + " on " + what);
      std::size_t shown = 0;
      for (const FieldInfo& f : info->fields) {
        // Lists up to 16 fields, then a line of dots, so a large script does not run off the
        // screen.
        if (++shown > 16) {
          lines.push_back("  ...");
          break;
        }
        std::string value;
        // A field's getter may throw. Its message is then shown as the value, and the frame goes
        // on.
        try {
          value = describe(f.get(const_cast<Component&>(*c)));
        } catch (const std::exception& e) {
          value = std::string("(") + e.what() + ")";
        }
        lines.push_back("  " + f.name + " = " + value);
      }
    } else if (!what.empty()) {
      lines.push_back("under the mouse: " + what);
    }
    // Platform state as value paths read it, from the picked object up to its script's object.
    std::size_t readings = 0;
    // The limit of 14 readings is shared by all objects on the way up. The climb ends at the
    // script's object, at the root if that is not an ancestor, or after the picked object when
    // there is no script.
    for (const GameObject* o = picked; o && readings < 14; o = o->parent()) {
      for (const std::string& r : describe_readings(*o))
        if (++readings <= 14) lines.push_back("  " + o->name + ": " + r);
      if (!script || o == &script->object()) break;
    }
    const float line_h = 19.0f * s, pad = 10.0f * s;
    float width = 0.0f;
    // Text can only be measured with a loaded font; otherwise the panel keeps just its padding.
    if (fonts_->loaded())
      for (const auto& l : lines) width = std::max(width, text_width(fonts_->regular, decode_utf8(l), 15.0f * s));
    const Rect panel{{8.0f * s, 8.0f * s}, {8.0f * s + width + pad * 2.0f, 8.0f * s + line_h * static_cast<float>(lines.size()) + pad * 2.0f}};
    ui_->rect(panel, {0.02f, 0.03f, 0.06f, 0.78f}, {0.02f, 0.03f, 0.06f, 0.78f}, 8.0f * s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const float y = panel.min.y + pad + line_h * static_cast<float>(i);
      // The first four lines are the general figures and get their own colour; what follows
      // concerns the object under the mouse.
      ui_->text({{panel.min.x + pad, y}, {panel.max.x, y + line_h}}, lines[i], 15.0f * s,
                i < 4 ? glm::vec4(0.8f, 0.95f, 1.0f, 1.0f) : glm::vec4(1.0f, 0.92f, 0.6f, 1.0f), TextAlign::left, false, false);
    }
  }

  Engine& engine_;
  FrontendOptions options_;
  SDL_Window* window_ = nullptr;
  FullscreenToggle fullscreen_;
  SDL_GLContext context_ = nullptr;
  bool video_subsystem_ = false, audio_subsystem_ = false, pad_subsystem_ = false;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::shared_ptr<const FontAtlas> fonts_;
  std::shared_ptr<const ClipBank> clips_;
  // Built from *clips_ and declared after it, so it is destroyed first.
  std::unique_ptr<Mixer> mixer_;
  // Zero while no device is open, which audio_open() and the destructor rely on.
  SDL_AudioDeviceID audio_device_ = 0;
  std::vector<VoiceRequest> voices_, shots_;
  std::set<std::string> warned_clips_;
  SceneSnapshot snap_;
  RenderStats stats_;
  int window_w_ = 0, window_h_ = 0, drawable_w_ = 0, drawable_h_ = 0;
  bool minimised_ = false, closed_ = false, overlay_ = false;
  glm::vec2 mouse_{0.0f};
  // For each action, the keys now holding it down.
  std::array<std::set<SDL_Scancode>, static_cast<std::size_t>(Action::count)> held_keys_;
  std::array<std::array<bool, 2>, static_cast<std::size_t>(Action::count)> device_held_{};
  // Maps SDL's finger ids to the small pointer ids the engine sees.
  std::map<SDL_FingerID, int> fingers_;
  std::vector<PointerEvent> pending_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // Start of the last frame drawn with advance set. It feeds the overlay's frame time and is
  // separate from frame_start_, which times the game step.
  Clock::time_point last_frame_;
  std::optional<Clock::time_point> frame_start_;  // of the frame being stepped, for pacing
  double frame_ms_ = 0.0, cpu_ms_ = 0.0;
  // Engine time at the last real draw, from which the next particle step is measured.
  double last_scaled_time_ = 0.0;
};

}  // namespace

std::unique_ptr<Frontend> Frontend::create(Engine& engine, const FrontendOptions& options, std::string& error) {
  auto f = std::make_unique<SdlFrontend>(engine, options);
  // On failure the half-opened frontend is destroyed here and releases what it had acquired; error
  // already holds the reason.
  if (!f->open(error)) return nullptr;
  return f;
}

}  // namespace rc
