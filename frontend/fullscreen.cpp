/*
 * Switches a window in and out of fullscreen by one of two routes. Entering asks whether a window
 * manager runs: if so SDL's desktop fullscreen is requested, otherwise the window loses its border
 * and is stretched over its display. covering_ records the second route, so that leaving undoes
 * the one that was taken. A separate helper shrinks a size to fit given limits.
 */
#include "frontend/fullscreen.hpp"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace rc {

namespace {

template <typename Fn>
Fn symbol(void* lib, const char* name) {
  Fn fn = nullptr;
  void* p = SDL_LoadFunction(lib, name);
  static_assert(sizeof fn == sizeof p);
  std::memcpy(&fn, &p, sizeof fn);  // object to function pointer without a cast pedantic C++ forbids
  return fn;
}

}  // namespace

// Uses the tighter of the two ratios, so the shape holds: 1280x720 within 640x480 gives min(0.5,
// 0.667), hence 640x360. Sizes or limits of zero or less leave w and h untouched.
void fit_window(int& w, int& h, int max_w, int max_h) {
  if (max_w <= 0 || max_h <= 0 || w <= 0 || h <= 0 || (w <= max_w && h <= max_h)) return;
  const double scale = std::min(static_cast<double>(max_w) / w, static_cast<double>(max_h) / h);
  w = std::max(1, static_cast<int>(w * scale));
  h = std::max(1, static_cast<int>(h * scale));
}

// Whatever can't be determined counts as present, so set() falls back on the ordinary fullscreen
// request.
bool window_manager_present(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // The library SDL itself uses, looked up at run time so the game links no X library.
  void* lib = SDL_LoadObject("libX11.so.6");
  if (!lib) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using SelectionOwner = Window (*)(Display*, Atom);
  using DefaultScreenOf = int (*)(Display*);
  const auto intern = symbol<InternAtom>(lib, "XInternAtom");
  const auto owner = symbol<SelectionOwner>(lib, "XGetSelectionOwner");
  const auto screen = symbol<DefaultScreenOf>(lib, "XDefaultScreen");
  bool present = true;
  if (intern && owner && screen) {
    Display* d = info.info.x11.display;
    const std::string name = "WM_S" + std::to_string(screen(d));
    present = owner(d, intern(d, name.c_str(), False)) != None;
  }
  SDL_UnloadObject(lib);
  return present;
#else
  (void)window;
  return true;
#endif
}

bool FullscreenToggle::on(SDL_Window* window) const {
  // The desktop flag is made of several bits, so the whole mask is compared; a non-zero test would
  // also match plain fullscreen.
  return covering_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void FullscreenToggle::set(SDL_Window* window, bool want) {
  if (want == on(window)) return;
  if (!want) {
    if (covering_) {
      covering_ = false;
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowSize(window, restore_.w, restore_.h);
      SDL_SetWindowPosition(window, restore_.x, restore_.y);
    } else {
      SDL_SetWindowFullscreen(window, 0);
    }
    return;
  }
  if (window_manager_present(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect bounds{};
  // Failing here changes nothing: covering_ stays false and a later call can try again.
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  // Saved before the calls below move and resize the window, since leaving fullscreen puts these
  // values back.
  SDL_GetWindowPosition(window, &restore_.x, &restore_.y);
  SDL_GetWindowSize(window, &restore_.w, &restore_.h);
  covering_ = true;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
}

}  // namespace rc
