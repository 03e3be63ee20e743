/*
 * Prepares the workspace folder under the application's data directory and answers a snapshot of
 * its identity and paths. The folders come first, then the workspace lock, and under it the
 * manifest is read or created, stamped with the opening time and saved; the snapshot is filled
 * from that manifest. Files of the predecessor application are only looked for and listed, not
 * opened or moved. The path helpers compare and split paths by their text alone, without resolving
 * links.
 */
#include "workspace/workspace_bootstrap.h"

#include <sys/stat.h>

#include "platform/paths.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/display_path.h"
#include "support/file_text.h"
#include "support/ids.h"
#include "workspace/workspace_file_lock.h"
#include "workspace/workspace_files.h"
#include "workspace/workspace_manifest.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace {

namespace fs = std::filesystem;

// The snapshot spells out five of these names again for its folder fields, so a rename has to be
// made in both places; "secrets" has no folder field there.
constexpr const char* kWorkspaceFolders[] = {"documents", "exports", "imports",
                                             "cache",     "secrets", "manifests"};

// Follows symbolic links, so a dangling link gives false, as does a parent folder that may not be
// searched. True does not mean that the file's content can be read.
bool metadata_readable(const fs::path& path) {
  struct stat metadata {};
  return ::stat(path.c_str(), &metadata) == 0;
}

// The path without "." components and trailing separators, so that two spellings of one
// folder compare equal and the parent of "a/b/" is "a".
fs::path without_redundant_components(const fs::path& path) {
  // "a/./b/" is walked as "a", ".", "b" and an empty last component, and becomes "a/b". A leading
  // "." is kept, so "./a" and "a" stay different. ".." is kept as well, since removing it by text
  // could lead to another folder where a link is involved.
  fs::path cleaned;
  bool first = true;
  for (const fs::path& component : path) {
    const bool redundant = component.empty() || (component == "." && !first);
    if (!redundant) cleaned /= component;
    first = false;
  }
  return cleaned;
}

// None for an empty path or a bare root, which have nothing to go up from. The cleaning matters
// for "/x/app/": parent_path alone would give "/x/app", the folder itself, where "/x" is wanted. A
// single relative name has an empty parent, and joining a name to that gives a relative path.
std::optional<fs::path> parent_folder(const fs::path& path) {
  const fs::path cleaned = without_redundant_components(path);
  if (!cleaned.has_relative_path()) return std::nullopt;
  return cleaned.parent_path();
}

Result<std::uint64_t> now_unsigned() { return static_cast<std::uint64_t>(QV_TRY(now_epoch_ms())); }

// Reading and parsing fail with separate messages, and neither falls back to a fresh manifest,
// which would give the workspace a new id.
Result<WorkspaceManifest> read_existing_manifest(const fs::path& manifest_path) {
  auto text = read_utf8_file(manifest_path);
  if (!text) {
    return failure(fill_message(kReadManifestFailed,
                                {{"path", manifest_path.native()}, {"cause", text.error()}}));
  }
  auto manifest = parse_workspace_manifest(*text);
  if (!manifest) {
    return failure(fill_message(kParseManifestFailed,
                                {{"path", manifest_path.native()}, {"cause", manifest.error()}}));
  }
  // Older versions pointed at files that the secret vault no longer keeps there.
  const WorkspaceManifest fresh;
  // Changed in memory only; bootstrap_workspace makes it last when it saves the manifest. The
  // match is exact, so any other path in the manifest is kept.
  if (manifest->secure_settings_rel_path == "secrets/secure-settings.json") {
    manifest->secure_settings_rel_path = fresh.secure_settings_rel_path;
  }
  if (manifest->secure_settings_rel_path == "secrets/vault-fallback.json") {
    manifest->secure_settings_rel_path = fresh.secure_settings_rel_path;
  }
  return manifest;
}

// Saves the new id at once, before the caller's own save. The clock is read twice, so the two
// times may differ slightly, and the caller then replaces the second one.
Result<WorkspaceManifest> create_manifest(const fs::path& manifest_path) {
  WorkspaceManifest manifest;
  manifest.workspace_id = new_uuid_v4();
  manifest.created_at_epoch_ms = QV_TRY(now_unsigned());
  manifest.last_opened_at_epoch_ms = QV_TRY(now_unsigned());
  QV_TRY_STATUS(serialize_workspace_manifest(manifest_path, manifest));
  return manifest;
}

}  // namespace

// A failed step ends the call with its error, and what was made before it stays. If the first
// start fails after create_manifest has saved, the next one finds that manifest, keeps its id and
// reports "reused".
Result<WorkspaceSnapshot> bootstrap_workspace(platform::AppHandle&) {
  const fs::path app_data = QV_TRY(platform::resolve_app_data_dir());
  const fs::path workspace = app_data / "workspace";
  QV_TRY_STATUS(qv::create_directory(workspace));
  for (const char* folder : kWorkspaceFolders)
    QV_TRY_STATUS(qv::create_directory(workspace / folder));

  const fs::path manifest_path = workspace / kWorkspaceManifestFile;
  // From the look for the manifest to its last write: two first starts at once would each
  // create an identity, and each answer its own.
  const auto files = QV_TRY(lock_workspace_files(workspace));
  // A manifest that cannot be reached is an error, never a reason to write a new identity over
  // it: only a manifest that is not there at all is created.
  auto present = file_is_present(manifest_path);
  if (!present) {
    return failure(fill_message(kReadManifestFailed,
                                {{"path", manifest_path.native()}, {"cause", present.error()}}));
  }
  // Kept from before the creation, since afterwards the manifest is there in both cases and
  // "created" could not be told from "reused".
  const bool existed = *present;
  WorkspaceManifest manifest = existed ? QV_TRY(read_existing_manifest(manifest_path))
                                       : QV_TRY(create_manifest(manifest_path));
  // Done on every start, for a new manifest too. The lock in `files` is held until the function
  // returns, so this save is still covered by it.
  manifest.last_opened_at_epoch_ms = QV_TRY(now_unsigned());
  QV_TRY_STATUS(serialize_workspace_manifest(manifest_path, manifest));

  WorkspaceSnapshot snapshot;
  snapshot.schema_version = manifest.schema_version;
  snapshot.workspace_id = manifest.workspace_id;
  snapshot.bootstrap_status = existed ? "reused" : "created";
  snapshot.legacy_sources = discover_legacy_sources(app_data);
  bool any_legacy = false;
  // One file found is enough: with three roots there are nine entries, and a single existing one
  // gives "legacySourcesDetected".
  for (const LegacySourceEntry& entry : snapshot.legacy_sources) any_legacy |= entry.exists;
  snapshot.migration_status = any_legacy ? "legacySourcesDetected" : "cleanWorkspace";
  snapshot.created_at_epoch_ms = manifest.created_at_epoch_ms;
  snapshot.last_opened_at_epoch_ms = manifest.last_opened_at_epoch_ms;
  snapshot.root_dir = display_path(workspace);
  snapshot.manifest_path = display_path(manifest_path);
  // This path and the secure settings path come from the manifest and have to be relative: joining
  // an absolute path would drop the workspace folder in front of it.
  snapshot.database_path = display_path(workspace / manifest.database_rel_path);
  snapshot.secure_settings_path = display_path(workspace / manifest.secure_settings_rel_path);
  snapshot.documents_dir = display_path(workspace / "documents");
  snapshot.exports_dir = display_path(workspace / "exports");
  snapshot.imports_dir = display_path(workspace / "imports");
  snapshot.cache_dir = display_path(workspace / "cache");
  snapshot.manifests_dir = display_path(workspace / "manifests");
  return snapshot;
}

// Lists every candidate under every root, found or not, with `exists` telling them apart. The
// order is root by root, the application's own data folder first.
std::vector<LegacySourceEntry> discover_legacy_sources(const fs::path& app_data) {
  std::vector<fs::path> roots{app_data};
  if (const auto parent = parent_folder(app_data)) {
    // Both spellings are tried because they are two folders on a case-sensitive file system. Where
    // case is ignored, one file appears under both roots with different ids.
    roots.push_back(*parent / "Tessmire");
    roots.push_back(*parent / "tessmire");
  }
  struct Candidate {
    const char* id_prefix;
    const char* label;
    const char* kind;
    fs::path relative;
  };
  const Candidate candidates[] = {
      {"legacy-db:", "Legacy Electron SQLite", "sqlite", fs::path("data") / "brisel.db"},
      {"legacy-secure-settings:", "Legacy secure settings", "secure-settings",
       "secure-settings.json"},
      {"legacy-window-state:", "Legacy window state", "window-state", "window-state.json"},
  };
  std::vector<LegacySourceEntry> entries;
  for (const fs::path& root : roots) {
    for (const Candidate& candidate : candidates) {
      const fs::path file = root / candidate.relative;
      // The root in the id keeps entries of the same kind apart, as in "legacy-db:/x/app". It is
      // the path as given, so another spelling of the same folder gives another id.
      entries.push_back({candidate.id_prefix + root.native(), candidate.label, candidate.kind,
                         display_path(file), metadata_readable(file)});
    }
  }
  return entries;
}

// For "/x/app" this is the "workspace" folder inside the former sibling folder under "/x". Its
// existence is not checked, so the caller has to expect a path with nothing there.
std::optional<fs::path> legacy_bundle_workspace_dir(const fs::path& app_data) {
  const auto parent = parent_folder(app_data);
  if (!parent) return std::nullopt;
  const fs::path former = *parent / "com.vendrasi.desktop";
  // When the application's data folder is itself the former one, the answer would be the current
  // workspace, so there is none. Both sides are cleaned so that a trailing separator does not hide
  // the match.
  if (without_redundant_components(former) == without_redundant_components(app_data)) {
    return std::nullopt;
  }
  return former / "workspace";
}

void write_json(JsonWriter& out, const LegacySourceEntry& entry) {
  JsonObjectWriter object(out);
  object.member("id", entry.id);
  object.member("label", entry.label);
  object.member("kind", entry.kind);
  object.member("path", entry.path);
  // Entries that were not found are written too, so a filled list alone does not mean that there
  // is anything to migrate.
  object.member("exists", entry.exists);
}

void write_json(JsonWriter& out, const WorkspaceSnapshot& snapshot) {
  JsonObjectWriter object(out);
  object.member("schemaVersion", snapshot.schema_version);
  object.member("workspaceId", snapshot.workspace_id);
  object.member("bootstrapStatus", snapshot.bootstrap_status);
  object.member("migrationStatus", snapshot.migration_status);
  object.member("createdAtEpochMs", snapshot.created_at_epoch_ms);
  object.member("lastOpenedAtEpochMs", snapshot.last_opened_at_epoch_ms);
  object.member("rootDir", snapshot.root_dir);
  object.member("manifestPath", snapshot.manifest_path);
  object.member("databasePath", snapshot.database_path);
  object.member("secureSettingsPath", snapshot.secure_settings_path);
  object.member("documentsDir", snapshot.documents_dir);
  object.member("exportsDir", snapshot.exports_dir);
  object.member("importsDir", snapshot.imports_dir);
  object.member("cacheDir", snapshot.cache_dir);
  object.member("manifestsDir", snapshot.manifests_dir);
  object.member("legacySources", snapshot.legacy_sources);
}

}  // namespace qv::workspace
