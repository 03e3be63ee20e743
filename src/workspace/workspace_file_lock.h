// The lock that orders the read-change-write sequences on the workspace's files across
// processes: a writer holds it from the read of a file to the rename of its new version, so
// that two processes (the program and qv-invoke, or two of either) never both change a copy
// read before the other's change and lose one of them. It is a lock on the file
// "workspace-files.lock" in the workspace folder, waited for a bounded time, and released by the
// system when the holder exits. The holder writes its process id and name into the file, so
// that one who waits in vain can say who holds it. The threads of one process take it in the
// order they asked, so a busy thread cannot keep a waiting one out. It is apart from the
// workspace lock, which refuses instead of waiting.
#pragma once

#include <chrono>
#include <filesystem>

#include "support/result.h"

namespace qv::workspace {

// Holds the lock while it lives. A thread that holds it already gets a holder that takes
// nothing, so that a sequence may call another one that locks on its own.
class WorkspaceFileLock {
 public:
  explicit WorkspaceFileLock(int fd) : fd_(fd) {}
  WorkspaceFileLock(WorkspaceFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  WorkspaceFileLock& operator=(WorkspaceFileLock&&) = delete;
  WorkspaceFileLock(const WorkspaceFileLock&) = delete;
  WorkspaceFileLock& operator=(const WorkspaceFileLock&) = delete;
  ~WorkspaceFileLock();

 private:
  int fd_;
};

// Far longer than any read-change-write sequence takes; a holder that keeps the lock longer is
// stuck or stopped, and a wait for it would hang the command for good.
inline constexpr std::chrono::milliseconds kWorkspaceFilesWait{10'000};

// Waits up to `wait` for the lock, creating the folder and the file when missing, then fails
// with "the workspace is busy: …" naming the holder when it is known. In a workspace this
// process may not write (a read-only copy) the lock is taken on the file as it is, or not at
// all when there is none: nobody writes there through this process then.
Result<WorkspaceFileLock> lock_workspace_files(
    const std::filesystem::path& workspace_root,
    std::chrono::milliseconds wait = kWorkspaceFilesWait);

}  // namespace qv::workspace
