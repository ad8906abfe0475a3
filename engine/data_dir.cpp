/*
 * Picks the data directory from the environment and holds a file lock on it for as long as a
 * DataDirLock lives. acquire creates the directory, opens the lock file and takes the lock without
 * waiting; a refusal comes back as an empty result with text in error. Moves hand the descriptor
 * over, so one object closes it.
 */
#include "engine/data_dir.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace rc {

namespace fs = std::filesystem;

fs::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "roadcall";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / "roadcall";
  }
  return fs::path("roadcall-data");
}

std::optional<DataDirLock> DataDirLock::acquire(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Refuses a path that names something other than a directory; the last check keeps an error that
  // is_directory itself reported.
  if (!ec && !fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    error = "cannot create the data dir " + dir.string() + ": " + ec.message();
    return std::nullopt;
  }
  fs::path path = dir / "roadcall.lock";
  // AT_EACCESS tests the effective user, the identity open() goes by.
  const bool writable = ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0;
  // CLOEXEC: a program the game starts must not keep the lock alive after the game exits.
  int fd = writable ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1;
  // flock works on a descriptor opened for reading, so a lock file we may not write still locks.
  if (fd < 0 && (!writable || errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // There is no lock file to hold here: the descriptor stays -1, which the destructor and move
  // assignment skip.
  if (fd < 0 && !writable) return DataDirLock(-1, std::move(path), false);
  if (fd < 0) {
    error = "cannot open the lock file " + path.string() + ": " + std::generic_category().message(errno);
    return std::nullopt;
  }
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      error = "another copy of roadcall is already running on the data dir " + dir.string();
    } else {
      error = "cannot lock " + path.string() + ": " + std::generic_category().message(err);
    }
    return std::nullopt;
  }
  return DataDirLock(fd, std::move(path), writable);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), writable_(other.writable_) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is released before the other one is taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    writable_ = other.writable_;
  }
  return *this;
}

// Closing the only descriptor of the open file releases the flock.
DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace rc
