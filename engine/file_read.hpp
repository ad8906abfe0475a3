#pragma once
// Reading a whole file the game did not write itself (saved state, scripts): only a regular
// file, and only up to a size limit, so a FIFO cannot block start-up and a link to /dev/zero
// cannot fill memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace rc {

struct FileRead {
  enum class Status { ok, missing, not_regular, too_large, error };
  Status status = Status::ok;
  std::string text;
  std::string problem;  // for the player: "it is a FIFO, not a regular file", "it cannot be read: ..."
  bool ok() const { return status == Status::ok; }
};

FileRead read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace rc
