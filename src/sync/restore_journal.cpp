/*
 * Keeps enough state on disk and in the credential store to take back a half-done restore. The
 * previous secrets are recorded first, then begin_restore_journal copies the manifest and writes
 * the journal; from then on the operation ends either in commit_restore_journal or in
 * undo_restore_journal, which itself finishes with the commit. settle_interrupted_restore picks up
 * after a dead process: whether the journal exists decides between undoing and merely clearing up.
 */
#include "sync/restore_journal.h"

#include <system_error>

#include "platform/credential_store.h"
#include "platform/paths.h"
#include "platform/secret_service_credential_store.h"
#include "storage/database_replacement.h"
#include "storage/workspace_database_gate.h"
#include "support/atomic_write.h"
#include "support/file_text.h"
#include "support/json_reader.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "sync/snapshot_restore.h"
#include "sync/sync_messages.h"
#include "workspace/settings_store.h"
#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

// The presence of this file alone tells settle_interrupted_restore that live files may have been
// replaced, so it is written last and removed first.
constexpr const char* kJournalFileName = "journal.json";
constexpr const char* kSavedManifestFileName = "secrets-manifest.json";
constexpr const char* kRollbackDatabaseFileName = "rollback.db";
// Earlier versions streamed the whole snapshot here before reading it.
constexpr const char* kDownloadFileName = "download.json";
constexpr const char* kStagedDatabaseFileName = "incoming.db";
// Not a vault key: the inventory never lists it and no snapshot carries it.
constexpr std::string_view kPreviousSecretsName = "webdav-restore.previous-secrets";

using storage::file_entry_exists;
using storage::remove_file_entry;

// Recording, undoing and clearing up all use this one target, so it holds the secrets of a single
// restore. An unfinished journal has to be settled before new ones are recorded.
std::string previous_secrets_target() {
  return workspace::vault_credential_target(kPreviousSecretsName);
}

struct Journal {
  fs::path backup;
  bool manifest_saved = false;
};

Result<Journal> read_journal(const fs::path& file) {
  const std::string text = QV_TRY(read_utf8_file(file));
  auto value = parse_json_text(text);
  // The types are checked before the values are taken. A missing or wrongly typed member fails the
  // whole read, and since the undo reads the journal first, it then stops before it has changed
  // anything.
  if (!value || !value->is_object() || !(*value)["backup"].is_string() ||
      !(*value)["manifestSaved"].is_boolean()) {
    return failure(fill_message(kJournalDamaged, "path", file.native()));
  }
  return Journal{(*value)["backup"].get<std::string>(), (*value)["manifestSaved"].get<bool>()};
}

Status put_settings_back(const fs::path& root, const fs::path& backup) {
  const fs::path settings = workspace::workspace_settings_path(root);
  const fs::path saved = backup / "settings" / settings.filename();
  // A backup without a settings file means there were none to go back to, so the live file is
  // removed rather than left with the snapshot's settings.
  if (!file_entry_exists(saved)) return remove_file_entry(settings);
  const std::string bytes = QV_TRY(read_file_bytes(saved));
  return write_file_atomically(settings, bytes);
}

Status put_secrets_back(const fs::path& root, const fs::path& folder, const Journal& journal) {
  auto& store = platform::system_credential_store();
  const auto sealed = QV_TRY(platform::credential_manager_read(store, previous_secrets_target()));
  // Failing here makes the undo return before its commit, so the journal stays and the restore is
  // not taken for settled.
  if (!sealed) return failure(std::string(kPreviousSecretsMissing));
  const SecretBackupPayload previous = QV_TRY(parse_secret_backup_payload(*sealed));
  QV_TRY(restore_secrets_from_backup(root, previous.secrets));
  // The writes stamped the descriptors anew; the manifest the restore found goes back whole.
  const fs::path manifest = workspace::secrets_manifest_path(root);
  // With no manifest before the restore, the one that is there now goes, so that the workspace
  // ends as it began.
  if (!journal.manifest_saved) return remove_file_entry(manifest);
  return write_file_atomically(manifest, QV_TRY(read_file_bytes(folder / kSavedManifestFileName)));
}

// What is left of an operation whose journal is gone: the sealed previous secrets first, the
// folder last, so that a folder still there always means something may be left to remove.
Status remove_operation(const fs::path& folder) {
  // The large scratch files go even when the credential store cannot be reached now.
  for (const char* scratch :
       {kDownloadFileName, kStagedDatabaseFileName, kRollbackDatabaseFileName}) {
    QV_TRY_STATUS(remove_file_entry(folder / scratch));
  }
  // A failure here returns with the folder still in place, so the next settle comes back and tries
  // the deletion again.
  QV_TRY_STATUS(platform::credential_manager_delete(platform::system_credential_store(),
                                                    previous_secrets_target()));
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) {
    return failure(
        fill_message(kRemoveFileFailed, {{"path", folder.native()}, {"cause", error.message()}}));
  }
  return {};
}

// The staged copies the former layout wrote beside the database and never removed after a crash.
Status remove_former_staged_copies(const fs::path& root) {
  std::error_code error;
  fs::directory_iterator entries(root, error);
  // A workspace folder that cannot be listed is not an error: these files are only leftovers, and
  // the journal must still be looked at.
  if (error) return {};
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    const bool staged =
        name.starts_with("tessmire.restore-") || name.starts_with("tessmire.rollback-");
    // Prefix and suffix must both match: "tessmire.restore-1.tmp" goes, while "tessmire.restore-1"
    // and "other.tmp" stay.
    if (staged && name.ends_with(".tmp")) QV_TRY_STATUS(remove_file_entry(entry.path()));
  }
  return {};
}

}  // namespace

fs::path restore_operation_folder(const fs::path& workspace_root) {
  return workspace_root / "webdav-restore";
}

fs::path restore_staged_database_path(const fs::path& workspace_root) {
  return restore_operation_folder(workspace_root) / kStagedDatabaseFileName;
}

// Stored in the payload format that put_secrets_back parses. Both digests stay empty because no
// database or settings travel with these secrets.
Status record_previous_secrets(const std::vector<SecretBackupEntry>& previous_secrets) {
  return platform::credential_manager_write(
      platform::system_credential_store(), previous_secrets_target(),
      secret_payload_plaintext(SecretBackupPayload{previous_secrets, std::nullopt, std::nullopt}));
}

Status begin_restore_journal(const fs::path& workspace_root, const fs::path& backup) {
  const fs::path folder = restore_operation_folder(workspace_root);
  const fs::path manifest = workspace::secrets_manifest_path(workspace_root);
  // Looked up once, so that the copy made below and the flag in the journal cannot disagree.
  const bool manifest_saved = file_entry_exists(manifest);
  if (manifest_saved) {
    QV_TRY_STATUS(
        write_file_atomically(folder / kSavedManifestFileName, QV_TRY(read_file_bytes(manifest))));
  }
  // The path is stored as given and used as it stands by the undo, perhaps in another process, so
  // a relative one would depend on that process's current directory.
  const JsonValue journal{{"backup", backup.native()}, {"manifestSaved", manifest_saved}};
  return write_file_atomically(folder / kJournalFileName, write_compact_json(journal));
}

Status commit_restore_journal(const fs::path& workspace_root) {
  const fs::path folder = restore_operation_folder(workspace_root);
  QV_TRY_STATUS(remove_file_entry(folder / kJournalFileName));
  // The journal's removal must reach the disk before the secrets and the saved manifest are
  // destroyed. Otherwise a power cut could bring the journal back without them, and the undo would
  // fail for want of the previous secrets.
  QV_TRY_STATUS(flush_folder_to_disk(folder));
  return remove_operation(folder);
}

// Each step writes a whole saved state over the live one and leaves the saved copy alone, so an
// interrupted undo can start again from the top. The journal goes only after database, settings
// and secrets are all back; any earlier failure returns with it still in place.
Status undo_restore_journal(const fs::path& workspace_root) {
  const fs::path folder = restore_operation_folder(workspace_root);
  const Journal journal = QV_TRY(read_journal(folder / kJournalFileName));
  const fs::path database = workspace_root / platform::kWorkspaceDatabaseFileName;
  const fs::path saved_database = journal.backup / platform::kWorkspaceDatabaseFileName;
  if (file_entry_exists(saved_database)) {
    QV_TRY_STATUS(storage::copy_database_into_place(saved_database, database,
                                                    folder / kRollbackDatabaseFileName));
  } else {
    QV_TRY_STATUS(storage::replace_database_files(database, nullptr));
  }
  QV_TRY_STATUS(put_settings_back(workspace_root, journal.backup));
  QV_TRY_STATUS(put_secrets_back(workspace_root, folder, journal));
  return commit_restore_journal(workspace_root);
}

Status settle_interrupted_restore(const fs::path& workspace_root) {
  QV_TRY_STATUS(remove_former_staged_copies(workspace_root));
  const fs::path folder = restore_operation_folder(workspace_root);
  if (!file_entry_exists(folder)) return {};
  if (file_entry_exists(folder / kJournalFileName)) {
    // Held until the undo has returned. The path without a journal needs no gate, since it removes
    // only scratch files and the recorded secrets.
    const storage::WorkspaceDatabaseExclusive exclusive;
    return undo_restore_journal(workspace_root);
  }
  return remove_operation(folder);
}

}  // namespace qv::sync
