/*
 * Opens or creates a file, empties it and writes all the given bytes, handing back the system's
 * error text on failure.
 */
#include "pdf/in_place_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qv::pdf {

Status write_file_in_place(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return failure(std::system_category().message(errno));
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      // close() may overwrite errno, so the write's error is kept first.
      const int write_error = errno;
      ::close(fd);
      return failure(std::system_category().message(write_error));
    }
    // write() may take fewer bytes than offered; the next round goes on from here.
    written += static_cast<std::size_t>(count);
  }
  if (::close(fd) != 0) {
    return failure(std::system_category().message(errno));
  }
  return {};
}

}  // namespace qv::pdf
