// Where the workspace lives: the application-data folder (XDG data home joined with the app
// identifier, standing in for the roaming application-data folder) and its workspace root.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace qv::platform {

// Fails with "failed to resolve app data dir: …" when neither XDG_DATA_HOME nor HOME is set.
Result<std::filesystem::path> resolve_app_data_dir();

// The app data dir joined with "workspace"; creates nothing.
Result<std::filesystem::path> resolve_workspace_root();

struct WorkspaceDatabasePaths {
  std::filesystem::path root;
  std::filesystem::path database;  // the root joined with "tessmire.db"
};

// Fails like resolve_workspace_root; creates nothing.
Result<WorkspaceDatabasePaths> resolve_workspace_database_paths();

inline constexpr std::string_view kWorkspaceDatabaseFileName = "tessmire.db";

}  // namespace qv::platform
