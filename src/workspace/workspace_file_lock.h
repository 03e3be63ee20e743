// The lock that orders the read-change-write sequences on the workspace's files across
// processes: a writer holds it from the read of a file to the rename of its new version, so
// that two processes (the program and qv-invoke, or two of either) never both change a copy
// read before the other's change and lose one of them. It is a lock on the file
// "workspace-files.lock" in the workspace folder, waited for, and released by the system when
// the holder exits. It is apart from the workspace lock, which refuses instead of waiting.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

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

// Waits for the lock, creating the folder and the file when missing.
Result<WorkspaceFileLock> lock_workspace_files(const std::filesystem::path& workspace_root);

// The commands that read a stored document of the workspace, change part of it and write it
// back: the settings document and the secrets manifest under the lock above, the skill
// settings row in one database write transaction. Each is run twice at once from two
// processes in the tests, so a command that joins this list is checked the same way.
inline constexpr std::array<std::string_view, 7> kReadChangeWriteCommands{
    "update_privacy_settings",     "update_workspace_appearance_settings",
    "update_ai_provider_settings", "update_webdav_sync_settings",
    "platform_settings_update",    "write_secret_value",
    "set_default_skill_selection",
};

}  // namespace qv::workspace
