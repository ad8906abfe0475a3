#pragma once
// The application services a phone platform offers: quit, the browser, reachability, the
// screen sleep timeout. Focus changes go through Engine::set_focus.
#include <string>

namespace rc {

class Log;

enum class Reachability { not_reachable, via_carrier, via_local_area };

class AppServices {
 public:
  explicit AppServices(Log& log) : log_(&log) {}

  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Opens an http(s) address in the desktop browser: xdg-open with the address as one argument,
  // never through a shell. Headless runs only log it. Returns false for a refused address.
  bool open_url(const std::string& url);
  void set_headless(bool headless) { headless_ = headless; }

  Reachability reachability() const { return reachability_; }
  void set_reachability(Reachability r) { reachability_ = r; }

  int sleep_timeout = -2;  // -1 never sleep, -2 system setting

 private:
  Log* log_;
  bool quit_requested_ = false;
  bool headless_ = true;
  Reachability reachability_ = Reachability::via_local_area;
};

// Whether an address may be handed to the browser: http or https, no control characters.
bool is_openable_url(const std::string& url);

}  // namespace rc
