// The workspace-wide advisory lock: every process that migrates the predecessor's data into the
// workspace, restores a snapshot over it or switches it at start-up holds it for the whole
// operation, so that one of them never rolls back or removes what another is writing. It is a
// lock on the file "workspace.lock" in the workspace folder, released by the system when the
// holder exits, however it ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "support/result.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {

// Holds the lock while it lives.
class WorkspaceLock {
 public:
  explicit WorkspaceLock(int fd) : fd_(fd) {}
  WorkspaceLock(WorkspaceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  WorkspaceLock& operator=(WorkspaceLock&&) = delete;
  WorkspaceLock(const WorkspaceLock&) = delete;
  WorkspaceLock& operator=(const WorkspaceLock&) = delete;
  ~WorkspaceLock();

 private:
  int fd_;
};

// Takes the lock without waiting, creating the folder and the file when missing. Fails with
// kWorkspaceBusyMessage while another process (or another operation of this one) holds it.
Result<WorkspaceLock> take_workspace_lock(const std::filesystem::path& workspace_root);

// The lock of the program's window on the workspace: a running program holds it on
// "window.lock" for its whole life, so that a second start on the same workspace shows the
// first one's window instead of opening another window on the same data. qv-invoke never takes
// it. Answers nothing (and takes nothing) while another process holds it. Fails, naming the
// file and saying what to do, when the lock cannot be taken: a folder, a FIFO, a link, a
// read-only file or anything else that cannot be opened and locked at "window.lock"; a start
// then refuses to open a window, since it cannot tell whether another one is open.
Result<std::optional<WorkspaceLock>> take_window_lock(const std::filesystem::path& workspace_root);

}  // namespace qv::workspace
