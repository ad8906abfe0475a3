#include "engine/app_services.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/log.hpp"

extern char** environ;

namespace rc {

bool is_openable_url(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme || url.size() > 2048) return false;
  for (const char c : url) {
    const auto ch = static_cast<unsigned char>(c);
    if (ch < 0x21 || ch == 0x7f) return false;  // no spaces or control characters
  }
  return true;
}

bool AppServices::open_url(const std::string& url) {
  if (!is_openable_url(url)) {
    log_->warning("refused to open address (only http and https are opened): " + url);
    return false;
  }
  if (headless_) {
    log_->info("open address: " + url);
    return true;
  }
  // The address is one argument vector entry: no shell ever sees it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log_->warning("could not start xdg-open for " + url + ": " + std::strerror(rc));
    return false;
  }
  log_->info("open address: " + url);
  // Reap it without blocking the frame; a browser that stays open is not waited for.
  waitpid(pid, nullptr, WNOHANG);
  return true;
}

}  // namespace rc
