/*
 * Opens a path, checks the type and size of what was opened, then reads it to the end in blocks of
 * 16384 bytes. After a successful open every outcome runs down to the one close call, so the
 * descriptor is released on failure too. The caller gets the whole text, or an empty one with a
 * status and a reason in words.
 */
#include "engine/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rc {

namespace {

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string os_error(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

FileRead read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  FileRead r;
  // Non-blocking, so opening a FIFO with no writer returns at once and fstat can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.status = errno == ENOENT ? FileRead::Status::missing : FileRead::Status::error;
    r.problem = "it cannot be read: " + os_error(errno);
    return r;
  }
  struct stat st {};
  // Asks about the open descriptor rather than the path, so type and size belong to the file that
  // is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    r.status = FileRead::Status::error;
    r.problem = "it cannot be read: " + os_error(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.status = FileRead::Status::not_regular;
    r.problem = std::string("it is ") + kind_of(st.st_mode) + ", not a regular file";
  } else if (static_cast<std::size_t>(st.st_size) > max_bytes) {
    r.status = FileRead::Status::too_large;
  } else {
    r.text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        // A signal interrupted the read before any byte arrived, so nothing is lost by trying
        // again.
        if (errno == EINTR) continue;
        r.status = FileRead::Status::error;
        r.problem = "it cannot be read: " + os_error(errno);
        break;
      }
      r.text.append(buf, static_cast<std::size_t>(n));
      // The size can grow while we read (another writer): the limit holds for what we take.
      if (r.text.size() > max_bytes) {
        r.status = FileRead::Status::too_large;
        break;
      }
    }
  }
  ::close(fd);
  // The size checks before and during the read share this message; a file of exactly max_bytes
  // passes both.
  if (r.status == FileRead::Status::too_large)
    r.problem = "it is larger than the limit of " + std::to_string(max_bytes) + " bytes";
  if (!r.ok()) r.text.clear();
  return r;
}

}  // namespace rc
