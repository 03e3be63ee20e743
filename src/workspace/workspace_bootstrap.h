// The workspace bootstrap: lays out the workspace folders, keeps the manifest, and reports
// the layout with the predecessor application's files it can see. Runs only when the
// get_workspace_snapshot command asks for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::workspace {

struct LegacySourceEntry {
  std::string id;  // kind prefix + the root folder's native path
  std::string label;
  std::string kind;
  std::string path;  // display path of the candidate file
  bool exists = false;
};

struct WorkspaceSnapshot {
  std::uint32_t schema_version = 1;
  std::string workspace_id;
  std::string bootstrap_status;  // "created" or "reused"
  std::string migration_status;  // "legacySourcesDetected" or "cleanWorkspace"
  std::uint64_t created_at_epoch_ms = 0;
  std::uint64_t last_opened_at_epoch_ms = 0;
  std::string root_dir;
  std::string manifest_path;
  std::string database_path;
  std::string secure_settings_path;
  std::string documents_dir;
  std::string exports_dir;
  std::string imports_dir;
  std::string cache_dir;
  std::string manifests_dir;
  std::vector<LegacySourceEntry> legacy_sources;
};

Result<WorkspaceSnapshot> bootstrap_workspace(platform::AppHandle& app);

// Nine candidates (three per root: the app data folder, then PARENT/Tessmire and
// PARENT/tessmire); three when the folder has no parent. Reads no file content, never fails.
std::vector<LegacySourceEntry> discover_legacy_sources(const std::filesystem::path& app_data);

// PARENT/com.vendrasi.desktop/workspace, the workspace of the application's former
// identifier; none when the folder has no parent or already is that folder. Touches no file.
std::optional<std::filesystem::path> legacy_bundle_workspace_dir(
    const std::filesystem::path& app_data);

// Members in declared order (write_compact_json gives the command's answer).
void write_json(JsonWriter& out, const LegacySourceEntry& entry);
void write_json(JsonWriter& out, const WorkspaceSnapshot& snapshot);

}  // namespace qv::workspace
