#include "workspace/workspace_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "support/directories.h"
#include "support/os_error.h"

namespace qv::workspace {
namespace {

// Each holder opens the file anew, and flock belongs to the open file: two threads of one
// process wait for each other like two processes do, and only the holding thread may skip it.
thread_local int held_by_this_thread = 0;

}  // namespace

WorkspaceFileLock::~WorkspaceFileLock() {
  if (fd_ == -1) return;
  --held_by_this_thread;
  if (fd_ >= 0) ::close(fd_);
}

Result<WorkspaceFileLock> lock_workspace_files(const std::filesystem::path& workspace_root) {
  if (held_by_this_thread > 0) {
    ++held_by_this_thread;
    return WorkspaceFileLock(-2);
  }
  QV_TRY_STATUS(create_storage_directory(workspace_root));
  const std::filesystem::path file = workspace_root / "workspace-files.lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return failure("failed to open " + file.native() + ": " + os_error_text(errno));
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int cause = errno;
    ::close(fd);
    return failure("failed to lock " + file.native() + ": " + os_error_text(cause));
  }
  ++held_by_this_thread;
  return WorkspaceFileLock(fd);
}

}  // namespace qv::workspace
