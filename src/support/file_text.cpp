#include "support/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "support/display_path.h"
#include "support/os_error.h"

namespace qv {
namespace {

struct DescriptorCloser {
  int fd;
  ~DescriptorCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<bool> file_is_present(const std::filesystem::path& file) {
  struct stat metadata {};
  if (::lstat(file.c_str(), &metadata) != 0) {
    if (errno == ENOENT) return false;
    return failure(os_error_text(errno));
  }
  if (S_ISLNK(metadata.st_mode) && ::stat(file.c_str(), &metadata) != 0) {
    if (errno == ENOENT) return failure(std::string(kDanglingLink));
    return failure(os_error_text(errno));
  }
  return true;
}

Status require_regular_file_or_absent(const std::filesystem::path& file) {
  struct stat metadata {};
  if (::stat(file.c_str(), &metadata) != 0) {
    if (errno != ENOENT) return failure(os_error_text(errno));
    if (::lstat(file.c_str(), &metadata) != 0) {
      return errno == ENOENT ? Status{} : failure(os_error_text(errno));
    }
    if (S_ISLNK(metadata.st_mode)) return failure(std::string(kDanglingLink));
    // Not there for stat, there for lstat and no link: another process created it in between
    // (a second connection making the database's shared-memory file), so it is judged as it is.
  }
  if (S_ISDIR(metadata.st_mode)) return failure(os_error_text(EISDIR));
  if (!S_ISREG(metadata.st_mode)) return failure(std::string(kNotARegularFile));
  return {};
}

Result<int> open_regular_file(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting for one; the check that
  // follows refuses it (and a folder or a device) before anything is read. On a regular file
  // the flag changes nothing.
  DescriptorCloser opened{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (opened.fd < 0) return failure(os_error_text(errno));
  struct stat metadata {};
  if (::fstat(opened.fd, &metadata) != 0) return failure(os_error_text(errno));
  if (S_ISDIR(metadata.st_mode)) return failure(os_error_text(EISDIR));
  if (!S_ISREG(metadata.st_mode)) return failure(std::string(kNotARegularFile));
  return std::exchange(opened.fd, -1);
}

Result<std::string> read_file_bytes(const std::filesystem::path& file, std::size_t at_most) {
  DescriptorCloser input{QV_TRY(open_regular_file(file))};
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < at_most) {
    const std::size_t wanted = std::min(sizeof(buffer), at_most - bytes.size());
    const ssize_t count = ::read(input.fd, buffer, wanted);
    if (count < 0) {
      if (errno == EINTR) continue;
      return failure(os_error_text(errno));
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

Result<std::string> read_utf8_file(const std::filesystem::path& file) {
  std::string bytes = QV_TRY(read_file_bytes(file, kFileReadCap + 1));
  if (bytes.size() > kFileReadCap) {
    return failure(
        fill_message(kFileTooLarge, "size", std::to_string(kFileReadCap / (1024 * 1024))));
  }
  if (utf8_lossy(bytes) != bytes) return failure(std::string(kFileNotUtf8));
  return bytes;
}

}  // namespace qv
