#pragma once
// Fullscreen that shows on any X server: through the window manager when one runs, else (a bare
// server, as under Xvfb or a kiosk) by covering the display with a borderless window, since no
// one would act on the fullscreen request and the picture would be drawn for a size the window
// never takes.
#include <SDL2/SDL.h>

namespace rc {

// The largest size of the window's shape inside max_w x max_h, when it does not fit as it is:
// a window wider than a small screen opens with its middle on screen and its buttons off it.
void fit_window(int& w, int& h, int max_w, int max_h);

// True unless this is X11 and no window manager owns the screen's WM_Sn selection.
bool window_manager_present(SDL_Window* window);

class FullscreenToggle {
 public:
  bool on(SDL_Window* window) const;
  void set(SDL_Window* window, bool on);

 private:
  bool covering_ = false;  // fullscreen by our own borderless cover
  SDL_Rect restore_{};     // the window's place before covering
};

}  // namespace rc
