/*
 * Finds the databases a workspace could be recovered from and describes them for the interface.
 * Listing gathers fixed locations and saved workspaces without checking that the databases exist;
 * candidates are then made by classifying each path, and missing files drop out there. Looking up
 * an id repeats the listing, so a request is matched against what is on disk at that moment.
 */
#include "workspace/recovery_sources.h"

#include <algorithm>
#include <cstdio>

#include "platform/paths.h"
#include "support/display_path.h"
#include "support/uuid_text.h"
#include "workspace/workspace_bootstrap.h"
#include "workspace/workspace_files.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace fs = std::filesystem;

// Takes the folder part of the state file's relative path, so the two cannot drift apart: a
// constant of "a/b.json" would give workspace_root/a.
fs::path recovery_folder(const fs::path& workspace_root) {
  return workspace_root / std::filesystem::path(kRecoveryStateFile).parent_path();
}

namespace {

// Whether the entry holds a ready marker; the cause when the marker's metadata cannot be read.
Result<bool> ready_marker_present(const fs::path& entry) {
  std::error_code ec;
  const fs::file_status marker = fs::symlink_status(entry / "ready", ec);
  // Tested before `ec`, because the library may also set an error code for a file that is simply
  // absent; the other order would report a normal missing marker as a failure.
  if (marker.type() == fs::file_type::not_found) return false;
  if (ec) return failure(ec.message());
  return fs::exists(marker);
}

// An entry of the recovery folder named by a UUID and holding a ready marker.
Result<std::optional<WorkspaceRecoverySource>> saved_workspace_source(const fs::path& entry) {
  auto id = parse_uuid_text(entry.filename().string());
  // Entries with other names, such as the state file, are passed over without an error.
  if (!id) return std::nullopt;
  if (!QV_TRY(ready_marker_present(entry))) return std::nullopt;
  // The full id identifies the source, while the label shows its first eight characters:
  // "1b4e28ba-2fa1-..." appears as "1b4e28ba".
  return WorkspaceRecoverySource{*id, fill_message(kSavedWorkspaceLabel, "id", id->substr(0, 8)),
                                 entry / "previous" / "tessmire.db"};
}

// Nothing in the status reply has room for it: the line goes to the log, and the listing goes on.
void log_unreadable_entry(const fs::path& entry, const std::string& cause) {
  std::fprintf(stderr, "[workspace recovery] skipped the recovery entry %s: %s\n",
               display_path(entry).c_str(), cause.c_str());
  std::fflush(stderr);
}

}  // namespace

std::vector<WorkspaceRecoverySource> list_recovery_sources(const fs::path& app_data) {
  std::vector<WorkspaceRecoverySource> sources;
  // Added only when a legacy folder is found; the before-migrate copy below is listed
  // unconditionally.
  if (auto legacy = legacy_bundle_workspace_dir(app_data)) {
    sources.push_back({"legacy", std::string(kLegacyWorkspaceLabel), *legacy / "tessmire.db"});
  }
  const fs::path root = app_data / "workspace";
  sources.push_back(
      {"before-migrate", std::string(kBeforeMigrateLabel), root / "tessmire.db.before-migrate"});

  std::vector<WorkspaceRecoverySource> saved;
  std::error_code ec;
  fs::directory_iterator entries(recovery_folder(root), ec);
  // If the recovery folder cannot be opened, for instance because it does not exist yet, the fixed
  // sources are still returned.
  if (!ec) {
    for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(ec)) {
      if (ec) {
        // The folder's own reading failed: there is no next entry to go on with.
        log_unreadable_entry(recovery_folder(root), ec.message());
        break;
      }
      auto source = saved_workspace_source(it->path());
      // Three outcomes: a read failure is logged and skipped, an entry that is not a saved
      // workspace is ignored silently, and a real one is kept.
      if (!source) {
        log_unreadable_entry(it->path(), source.error());
      } else if (*source) {
        saved.push_back(std::move(**source));
      }
    }
  }
  // Directory order is unspecified, so sorting by id keeps the list the same between calls. Only
  // the saved entries are sorted; the fixed sources stay in front.
  std::stable_sort(saved.begin(), saved.end(),
                   [](const auto& a, const auto& b) { return a.id < b.id; });
  sources.insert(sources.end(), saved.begin(), saved.end());
  return sources;
}

// Success means the id is known, not that the file exists; the caller has to classify the path
// before using it.
Result<fs::path> find_recovery_source(const fs::path& app_data, const std::string& id) {
  for (const WorkspaceRecoverySource& source : list_recovery_sources(app_data)) {
    if (source.id == id) return source.path;
  }
  return failure(std::string(kRecoverySourceMissing));
}

std::vector<WorkspaceRecoveryCandidate> list_recovery_candidates(
    const std::vector<WorkspaceRecoverySource>& sources, bool state_readable) {
  std::vector<WorkspaceRecoveryCandidate> candidates;
  for (const WorkspaceRecoverySource& source : sources) {
    const WorkspaceDatabaseKind kind = classify_workspace_database(source.path);
    if (kind == WorkspaceDatabaseKind::kMissing) continue;
    // Damaged, unknown and unavailable files stay in the list so the user can see them, but only
    // an openable kind with a readable state file can be selected.
    candidates.push_back({source.id, source.label, display_path(source.path), kind,
                          state_readable && is_openable_kind(kind)});
  }
  return candidates;
}

void write_json(JsonWriter& out, const WorkspaceRecoveryCandidate& candidate) {
  JsonObjectWriter object(out);
  object.member("id", candidate.id);
  object.member("label", candidate.label);
  object.member("path", candidate.path);
  object.member("kind", workspace_database_kind_wire(candidate.kind));
  object.member("selectable", candidate.selectable);
}

}  // namespace qv::workspace
