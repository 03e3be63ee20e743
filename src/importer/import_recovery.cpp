/*
 * Settles what a dead import run left behind. A run's record is kept as compact JSON in the
 * credential store, and a marker file under the workspace tells start-up to look for it. Recovery
 * reads the record, asks the audit table whether the run committed, puts the old values and files
 * back if it did not, and then forgets the record. The marker is written before the record and
 * removed after it, so a crash in between never leaves a record without its marker.
 */
#include "importer/import_recovery.h"

#include "importer/import_messages.h"
#include "storage/sqlite.h"
#include "support/atomic_write.h"
#include "support/json_reader.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "workspace/vault_keys.h"

namespace qv::importer {
namespace {

namespace fs = std::filesystem;

// Not a vault key: the inventory never lists it and no snapshot carries it.
std::string record_target() {
  return workspace::vault_credential_target("legacy-import.interrupted-run");
}

// Recovery tests only that this file exists; it does not read the run id written into it.
fs::path record_marker(const fs::path& workspace_root) {
  return workspace_root / "imports" / "interrupted-run";
}

// A key that had no value before is written as null, which stays distinct from an empty string.
// The workspace root is left out.
std::string record_text(const InterruptedImportRecord& record) {
  JsonValue files = JsonValue::array();
  for (const RollbackSnapshotEntry& entry : record.vault_files) {
    files.push_back({{"live", entry.source_path.native()},
                     {"copy", entry.backup_path.native()},
                     {"existed", entry.existed}});
  }
  JsonValue secrets = JsonValue::array();
  for (const VaultValueBefore& before : record.secrets) {
    secrets.push_back({{"key", before.key},
                       {"value", before.value ? JsonValue(*before.value) : JsonValue(nullptr)}});
  }
  return write_compact_json(JsonValue{{"runId", record.run_id},
                                      {"database", record.workspace_database.native()},
                                      {"vaultFiles", files},
                                      {"secrets", secrets}});
}

// One bad entry rejects the whole record, so nothing is put back from half of it. The workspace
// root stays empty in the result; recovery uses its own argument instead.
Result<InterruptedImportRecord> parse_record(const std::string& text) {
  const auto damaged = [] { return failure(std::string(kInterruptedRecordDamaged)); };
  auto value = parse_json_text(text);
  if (!value || !value->is_object()) return damaged();
  JsonValue& json = *value;
  if (!json["runId"].is_string() || !json["database"].is_string() ||
      !json["vaultFiles"].is_array() || !json["secrets"].is_array()) {
    return damaged();
  }
  InterruptedImportRecord record{{}, json["runId"].get<std::string>(),
                                 json["database"].get<std::string>(), {}, {}};
  for (JsonValue& file : json["vaultFiles"]) {
    if (!file["live"].is_string() || !file["copy"].is_string() || !file["existed"].is_boolean()) {
      return damaged();
    }
    record.vault_files.push_back({file["live"].get<std::string>(), file["copy"].get<std::string>(),
                                  file["existed"].get<bool>()});
  }
  for (JsonValue& secret : json["secrets"]) {
    if (!secret["key"].is_string() || !(secret["value"].is_string() || secret["value"].is_null())) {
      return damaged();
    }
    record.secrets.push_back(
        {secret["key"].get<std::string>(),
         secret["value"].is_null() ? std::nullopt
                                   : std::optional<std::string>(secret["value"].get<std::string>())});
  }
  return record;
}

// The run's transaction writes its "commit_completed" audit row last: the row is there exactly
// when the transaction committed.
Result<bool> run_committed(const InterruptedImportRecord& record) {
  // Read-only mode does not create a missing database. Failing to open it is an error, not "not
  // committed", so nothing is put back on a guess.
  auto connection = storage::open_sqlite(record.workspace_database.native(), SQLITE_OPEN_READONLY);
  if (!connection)
    return failure(fill_message(kOpenFileFailed, {{"path", record.workspace_database.native()},
                                                  {"cause", connection.error()}}));
  auto statement = QV_TRY(storage::prepare(
      connection->get(),
      "SELECT COUNT(*) FROM migration_audit WHERE run_id = ?1 AND status = 'commit_completed'"));
  QV_TRY_STATUS(storage::bind_text(statement.get(), 1, record.run_id));
  // COUNT(*) without GROUP BY gives one row even for no match, so the answer normally comes from
  // the count below.
  if (!QV_TRY(storage::step(statement.get()))) return false;
  return QV_TRY(storage::column_int64(statement.get(), 0)) != 0;
}

}  // namespace

Status save_interrupted_import_record(platform::CredentialStore& store,
                                      const InterruptedImportRecord& record) {
  // The marker goes first: a record saved without one would not be found at the next start.
  QV_TRY_STATUS(write_file_atomically(record_marker(record.workspace_root), record.run_id));
  return platform::credential_manager_write(store, record_target(), record_text(record));
}

Status forget_interrupted_import_record(const fs::path& workspace_root,
                                        platform::CredentialStore& store) {
  // If this fails, the marker stays and the next start tries again.
  QV_TRY_STATUS(platform::credential_manager_delete(store, record_target()));
  std::error_code error;
  fs::remove(record_marker(workspace_root), error);
  if (error)
    return failure(fill_message(
        kRemoveFileFailed,
        {{"path", record_marker(workspace_root).native()}, {"cause", error.message()}}));
  return {};
}

Status recover_interrupted_import(const fs::path& workspace_root,
                                  platform::CredentialStore& store) {
  std::error_code missing;
  if (!fs::exists(record_marker(workspace_root), missing)) return {};
  const auto text = QV_TRY(platform::credential_manager_read(store, record_target()));
  // A marker alone means there are no saved values to put back, so only the leftovers are cleared.
  if (!text) return forget_interrupted_import_record(workspace_root, store);
  const InterruptedImportRecord record = QV_TRY(parse_record(*text));
  // After a commit the imported secrets belong to the workspace's data and stay; only the record
  // goes.
  if (!QV_TRY(run_committed(record))) {
    ImportWarnings warnings;
    restore_vault_values(record.secrets, store, warnings);
    restore_secrets_rollback(record.vault_files, warnings);
    for (const std::string& warning : warnings) {
      // Both restores have already run to their end here. Returning the first failure skips the
      // forgetting below, so the next start repeats the restore from the same record.
      if (warning.starts_with("failed to")) return failure(warning);
    }
  }
  return forget_interrupted_import_record(workspace_root, store);
}

Status remove_abandoned_staged_secrets(const fs::path& workspace_root) {
  std::error_code error;
  fs::directory_iterator runs(workspace_root / "imports" / "staging", error);
  // A workspace that never staged anything has no such folder, and that is no failure.
  if (error) return {};
  for (const auto& run : runs) {
    fs::directory_iterator files(run.path(), error);
    // A plain file among the run folders cannot be listed and is passed over.
    if (error) continue;
    for (const auto& file : files) {
      // Other staged files in the run's folder are kept.
      if (!file.path().filename().string().starts_with("secure-settings-")) continue;
      fs::remove(file.path(), error);
      if (error)
        return failure(fill_message(kRemoveFileFailed,
                                    {{"path", file.path().native()}, {"cause", error.message()}}));
    }
  }
  return {};
}

}  // namespace qv::importer
