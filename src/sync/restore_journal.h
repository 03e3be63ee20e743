// What makes a snapshot restore one recoverable operation. Its files live in the operation
// folder "webdav-restore" of the workspace: the staged database while it is checked, then,
// before the first live file is replaced, a copy of the secrets manifest and last the journal,
// which names the pre-restore backup. The secrets' previous values are kept sealed in the
// credential store, never in a file. While the journal exists the workspace may be a mix;
// undoing it puts the backup's database and settings and the previous secrets back. Removing the
// journal is the commit. A process that died mid-restore leaves the journal (undone at the next
// start or restore) or only its scratch files (removed then).
// Callers hold the workspace lock.
#pragma once

#include <filesystem>
#include <vector>

#include "support/result.h"
#include "sync/secret_sealing.h"

namespace qv::sync {

std::filesystem::path restore_operation_folder(const std::filesystem::path& workspace_root);
// The database the snapshot carries, staged in the operation folder.
std::filesystem::path restore_staged_database_path(const std::filesystem::path& workspace_root);

// Keeps the previous secrets in the credential store for the undo. It touches no file of the
// workspace, so it may run beside the backup; the journal is begun only once it has succeeded.
Status record_previous_secrets(const std::vector<SecretBackupEntry>& previous_secrets);

// Records the manifest, then writes the journal naming `backup`; the previous secrets are
// recorded before it.
Status begin_restore_journal(const std::filesystem::path& workspace_root,
                             const std::filesystem::path& backup);

// The commit: the journal goes, then what it kept.
Status commit_restore_journal(const std::filesystem::path& workspace_root);

// Puts the recorded state back and removes the journal. The caller keeps every connection to
// the workspace database out (it holds the database gate exclusive). Safe to run again after an
// interruption.
Status undo_restore_journal(const std::filesystem::path& workspace_root);

// Before any command runs, and before each restore: a journal left by a dead restore is undone
// (with the database gate taken here), the scratch files of one that died before its journal
// are removed, and so are the staged copies the former layout left beside the database.
Status settle_interrupted_restore(const std::filesystem::path& workspace_root);

}  // namespace qv::sync
