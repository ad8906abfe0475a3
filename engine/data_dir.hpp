#pragma once
// Where the game keeps its files, and the lock that keeps two running copies from writing
// them at once.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace rc {

// $XDG_DATA_HOME/roadcall, else $HOME/.local/share/roadcall, else ./roadcall-data.
std::filesystem::path default_data_dir();

// An exclusive flock on DATA_DIR/roadcall.lock, held until destruction. The kernel drops it
// when the process dies, so a crash never leaves a stale lock behind.
class DataDirLock {
 public:
  // Creates the dir when missing. Fails without waiting when another process (or another
  // lock in this one) holds it, with a message for the player in error. A dir this process
  // cannot write gives a read-only lock (holding the lock file when there is one): nothing
  // can be saved there, so nothing can be lost by a second copy either.
  static std::optional<DataDirLock> acquire(const std::filesystem::path& dir, std::string& error);

  bool writable() const { return writable_; }

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

  const std::filesystem::path& path() const { return path_; }

 private:
  DataDirLock(int fd, std::filesystem::path path, bool writable)
      : fd_(fd), path_(std::move(path)), writable_(writable) {}

  int fd_ = -1;
  std::filesystem::path path_;
  bool writable_ = true;
};

}  // namespace rc
