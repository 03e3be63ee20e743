// The databases a workspace can be switched to: the former identifier's workspace, the backup an
// earlier version took before its migration, and each workspace a finished switch put aside;
// and the candidates the recovery status reports for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/json_writer.h"
#include "support/result.h"
#include "workspace/database_classification.h"

namespace qv::workspace {

struct WorkspaceRecoverySource {
  std::string id;
  std::string label;
  std::filesystem::path path;
};

struct WorkspaceRecoveryCandidate {
  std::string id;
  std::string label;
  std::string path;  // display form
  WorkspaceDatabaseKind kind = WorkspaceDatabaseKind::kMissing;
  bool selectable = false;
};

std::filesystem::path recovery_folder(const std::filesystem::path& workspace_root);

// "legacy" (when the former identifier's folder can be named), "before-migrate" (always), then
// the saved workspaces in ascending id order. Never fails: an entry whose ready marker cannot be
// read is logged and passed over.
std::vector<WorkspaceRecoverySource> list_recovery_sources(const std::filesystem::path& app_data);

// "找不到该工作区恢复来源" unless a source has exactly that id.
Result<std::filesystem::path> find_recovery_source(const std::filesystem::path& app_data,
                                                   const std::string& id);

// Sources whose file exists, classified; selectable only when openable and the state file read.
std::vector<WorkspaceRecoveryCandidate> list_recovery_candidates(
    const std::vector<WorkspaceRecoverySource>& sources, bool state_readable);

void write_json(JsonWriter& out, const WorkspaceRecoveryCandidate& candidate);

}  // namespace qv::workspace
