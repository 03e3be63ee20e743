// The workspace manifest, manifests/workspace.json: the workspace's identity, creation time,
// last opening and the relative paths of its parts. Only the workspace bootstrap reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::workspace {

struct WorkspaceManifest {
  std::uint32_t schema_version = 1;
  std::string workspace_id;
  std::uint64_t created_at_epoch_ms = 0;
  std::uint64_t last_opened_at_epoch_ms = 0;
  std::string database_rel_path = "tessmire.db";
  std::string secure_settings_rel_path = "secrets/secrets-manifest.json";
  std::string documents_rel_path = "documents";
  std::string exports_rel_path = "exports";
  std::string imports_rel_path = "imports";
  std::string cache_rel_path = "cache";
  std::string manifests_rel_path = "manifests";
};

// All eleven members are required; object or array form; only white space may follow.
Result<WorkspaceManifest> parse_workspace_manifest(std::string_view text);

// Writes the indented form, replacing the file atomically
// ("failed to write workspace manifest at PATH: …").
Status serialize_workspace_manifest(const std::filesystem::path& path,
                                    const WorkspaceManifest& manifest);

}  // namespace qv::workspace
