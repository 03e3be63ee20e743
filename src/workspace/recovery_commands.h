// The two recovery commands: the status the interface's recovery panel shows, and scheduling a
// switch that the next start performs. Neither touches the workspace database beyond
// classifying it; both run on the blocking pool, since an integrity check or a busy wait can
// take seconds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "workspace/recovery_sources.h"

namespace qv::workspace {

struct WorkspaceRecoveryStatus {
  WorkspaceDatabaseKind current = WorkspaceDatabaseKind::kMissing;
  std::vector<WorkspaceRecoveryCandidate> candidates;
  std::optional<std::string> pending;
  std::optional<std::string> last_applied;
  std::optional<std::string> problem;
};

// Never fails on an unreadable state file: its message becomes `problem` and nothing is
// selectable.
WorkspaceRecoveryStatus get_workspace_recovery_status(const std::filesystem::path& app_data);

// Records the switch to `source` for the next start; the state file is unchanged on refusal.
Status schedule_workspace_recovery(const std::filesystem::path& app_data,
                                   const std::string& source);

// The commands: the application-data folder is resolved, then the body runs on the blocking pool
// and the task waits for it.
Result<WorkspaceRecoveryStatus> get_workspace_recovery_status_command(platform::AppHandle& app);
Status schedule_workspace_recovery_command(const std::string& source, platform::AppHandle& app);

void write_json(JsonWriter& out, const WorkspaceRecoveryStatus& status);

}  // namespace qv::workspace
