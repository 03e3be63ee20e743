#include "workspace/workspace_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/directories.h"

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
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return failure("failed to open " + file.native() + ": " + std::strerror(errno));
  }
  WorkspaceLock held(fd);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return std::optional<WorkspaceLock>();
    return failure("failed to lock " + file.native() + ": " + std::strerror(errno));
  }
  return std::optional<WorkspaceLock>(std::move(held));
}

}  // namespace

Result<WorkspaceLock> take_workspace_lock(const std::filesystem::path& workspace_root) {
  auto held = QV_TRY(try_lock_file(workspace_root, "workspace.lock"));
  if (!held) return failure(std::string(kWorkspaceBusyMessage));
  return std::move(*held);
}

Result<std::optional<WorkspaceLock>> take_window_lock(const std::filesystem::path& workspace_root) {
  return try_lock_file(workspace_root, "window.lock");
}

}  // namespace qv::workspace
