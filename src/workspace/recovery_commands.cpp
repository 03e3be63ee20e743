/*
 * Reports the state of workspace recovery and records a requested switch of database. Both
 * operations start from the saved recovery state and classify database files; the status call
 * gathers everything into one reply, while scheduling writes only the state file and leaves the
 * switch for later. The command wrappers resolve the application-data folder and pass the work to
 * the blocking pool.
 */
#include "workspace/recovery_commands.h"

#include "platform/paths.h"
#include "support/display_path.h"
#include "support/ids.h"
#include "workspace/recovery_state.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace fs = std::filesystem;

WorkspaceRecoveryStatus get_workspace_recovery_status(const fs::path& app_data) {
  const fs::path root = app_data / "workspace";
  WorkspaceRecoveryStatus status;
  auto state = load_recovery_state(recovery_folder(root));

  const fs::path database = root / "tessmire.db";
  status.current = classify_workspace_database(database);
  // An unreadable state turns off selection for the whole list but still shows it, so the user can
  // see what was found.
  status.candidates = list_recovery_candidates(list_recovery_sources(app_data), state.has_value());
  if (status.current == WorkspaceDatabaseKind::kUnknown ||
      status.current == WorkspaceDatabaseKind::kDamaged ||
      status.current == WorkspaceDatabaseKind::kUnavailable) {
    // A current database that cannot be opened is shown first and never selectable. Its id
    // "current" is not among the recovery sources, so scheduling it is refused as missing.
    status.candidates.insert(status.candidates.begin(),
                             {"current", std::string(kCurrentWorkspaceLabel),
                              display_path(database), status.current, false});
  }
  if (state) {
    if (state->pending) status.pending = state->pending->source;
    status.last_applied = state->last_applied;
    status.problem = state->problem;
  } else {
    status.problem = state.error();
  }
  return status;
}

Status schedule_workspace_recovery(const fs::path& app_data, const std::string& source) {
  const fs::path folder = recovery_folder(app_data / "workspace");
  auto state = QV_TRY(load_recovery_state(folder));
  // A pending switch may be replaced until its operation folder holds a ready marker; after that
  // the request is refused.
  if (state.pending) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder / state.pending->operation / "ready", ec))) {
      return failure(std::string(kRecoveryCommitting));
    }
  }
  const auto path = QV_TRY(find_recovery_source(app_data, source));
  // Classified again here, because the file may have changed since the list was shown, and a
  // listed source may not exist at all.
  if (!is_openable_kind(classify_workspace_database(path))) {
    return failure(std::string(kDatabaseUnsafe));
  }
  // The fresh UUID gives this request its own operation folder, even when it replaces an earlier
  // one.
  state.pending = PendingRecovery{source, new_uuid_v4(), false};
  state.problem.reset();
  return save_recovery_state(folder, state);
}

Result<WorkspaceRecoveryStatus> get_workspace_recovery_status_command(platform::AppHandle& app) {
  const auto app_data = QV_TRY(platform::resolve_app_data_dir());
  return app.runtime.run_blocking([app_data] { return get_workspace_recovery_status(app_data); });
}

Status schedule_workspace_recovery_command(const std::string& source, platform::AppHandle& app) {
  const auto app_data = QV_TRY(platform::resolve_app_data_dir());
  return app.runtime.run_blocking(
      [app_data, source] { return schedule_workspace_recovery(app_data, source); });
}

void write_json(JsonWriter& out, const WorkspaceRecoveryStatus& status) {
  JsonObjectWriter object(out);
  object.member("current", workspace_database_kind_wire(status.current));
  object.member("candidates", status.candidates);
  object.member("pending", status.pending);
  object.member("lastApplied", status.last_applied);
  object.member("problem", status.problem);
}

}  // namespace qv::workspace
