// What lets the next start put the vault back after a migration run died while it wrote the
// predecessor's secrets. The secrets are written inside the run's database transaction, which
// a crash rolls back on its own; the vault is not. So before each secret is written, the values
// written over so far (and where the copies of the vault files are) are recorded in the
// credential store itself, sealed there, never in a file. A run that ends removes the record;
// a record found at start-up belongs to a dead run: when its transaction never committed, the
// values and files go back. A marker file in the workspace says that a record may exist, so that
// a start without one never asks the credential store.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "importer/legacy_secrets_import.h"
#include "importer/migration_run.h"
#include "platform/credential_store.h"
#include "support/result.h"

namespace qv::importer {

struct InterruptedImportRecord {
  std::filesystem::path workspace_root;
  std::string run_id;
  std::filesystem::path workspace_database;
  std::vector<RollbackSnapshotEntry> vault_files;
  std::vector<VaultValueBefore> secrets;
};

Status save_interrupted_import_record(platform::CredentialStore& store,
                                      const InterruptedImportRecord& record);
Status forget_interrupted_import_record(const std::filesystem::path& workspace_root,
                                        platform::CredentialStore& store);

// Before any command runs: a dead run's record is settled (put back unless its transaction
// committed) and removed. A failure keeps the record for the next start.
Status recover_interrupted_import(const std::filesystem::path& workspace_root,
                                  platform::CredentialStore& store);

// Earlier versions copied the predecessor's secure settings, keys in the clear, into each run's
// staging folder and removed the copy only when the run ended: what a dead run left goes.
Status remove_abandoned_staged_secrets(const std::filesystem::path& workspace_root);

}  // namespace qv::importer
