#include "support/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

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

Result<std::string> read_file_bytes(const std::filesystem::path& file, std::size_t at_most) {
  DescriptorCloser input{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (input.fd < 0) return failure(os_error_text(errno));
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
  std::string bytes = QV_TRY(read_file_bytes(file));
  if (utf8_lossy(bytes) != bytes) return failure(std::string("stream did not contain valid UTF-8"));
  return bytes;
}

}  // namespace qv
