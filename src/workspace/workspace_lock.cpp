#include "workspace/workspace_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/directories.h"
#include "support/os_error.h"

namespace qv::workspace {

WorkspaceLock::~WorkspaceLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Takes the lock on the named file without waiting: nothing while another holder has it.
// Each take opens the file anew: flock belongs to the open file, so a second operation of this
// same process is refused like another process would be.
Result<std::optional<WorkspaceLock>> try_lock_file(const std::filesystem::path& workspace_root,
                                                   std::string_view name) {
  QV_TRY_STATUS(create_storage_directory(workspace_root));
  const std::filesystem::path file = workspace_root / name;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return failure(
        fill_message(kOpenFileFailed, {{"path", file.native()}, {"cause", std::strerror(errno)}}));
  }
  WorkspaceLock held(fd);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return std::optional<WorkspaceLock>();
    return failure(
        fill_message(kLockFailed, {{"path", file.native()}, {"cause", std::strerror(errno)}}));
  }
  return std::optional<WorkspaceLock>(std::move(held));
}

// Why `fd` cannot serve as the window lock, or nothing when it can. A lock on a folder, a FIFO
// or a file nobody may write is no lock another start honours alike, so each is refused.
std::optional<std::string> unusable_window_lock(int fd) {
  struct stat metadata {};
  if (::fstat(fd, &metadata) != 0) return os_error_text(errno);
  if (!S_ISREG(metadata.st_mode)) return std::string("it is not a regular file");
  if ((metadata.st_mode & S_IWUSR) == 0) return std::string("it is read-only");
  return std::nullopt;
}

}  // namespace

Result<WorkspaceLock> take_workspace_lock(const std::filesystem::path& workspace_root) {
  auto held = QV_TRY(try_lock_file(workspace_root, "workspace.lock"));
  if (!held) return failure(std::string(kWorkspaceBusyMessage));
  return std::move(*held);
}

Result<std::optional<WorkspaceLock>> take_window_lock(const std::filesystem::path& workspace_root) {
  const std::filesystem::path file = workspace_root / "window.lock";
  const auto refused = [&](const std::string& cause) {
    return failure(fmt::format(
        "the window lock {} cannot be taken: {}; remove it so that a start can tell whether "
        "Quorvane already runs on this workspace",
        file.native(), cause));
  };
  QV_TRY_STATUS(create_storage_directory(workspace_root));
  // Neither a link is followed nor a FIFO waited on: both are refused below.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return refused(os_error_text(errno));
  WorkspaceLock held(fd);
  if (const auto cause = unusable_window_lock(fd)) return refused(*cause);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return std::optional<WorkspaceLock>();
    return refused(os_error_text(errno));
  }
  return std::optional<WorkspaceLock>(std::move(held));
}

}  // namespace qv::workspace
