// The one step of a legacy migration that writes into the workspace database: inside one
// transaction the checkpoint audit rows, the imported documents, sections, chat and analyses,
// the window state, the legacy secrets (through the vault, outside the transaction) and the
// closing audit rows. Any failure rolls the whole transaction back and is one message; the
// attempt says whether that rollback took.
#pragma once

#include <cstdint>
#include <string>

#include "importer/importer_records.h"
#include "importer/legacy_import_rows.h"
#include "importer/legacy_secrets_import.h"
#include "platform/credential_store.h"
#include "support/result.h"

namespace qv::importer {

// One chosen staged file.
struct StagedMigrationInput {
  std::string source_id;
  std::string source_path;
  std::string staged_path;
  LegacySourceKind kind = LegacySourceKind::kSqliteDatabase;
  std::uint8_t priority = 0;
};

struct LegacyImportCommitOutcome {
  std::uint32_t audit_rows_written = 0;
  std::uint32_t imported_secret_count = 0;
  std::uint32_t opaque_secret_count = 0;
  bool window_state_applied = false;
};

struct LegacyImportCommitAttempt {
  Result<LegacyImportCommitOutcome> outcome;
  // After a failure: SQLite undid the transaction, so the database holds what it held before
  // together with whatever other connections committed meanwhile.
  bool rolled_back = false;
};

// `journal` receives what the vault held before each value the secrets step stored.
LegacyImportCommitAttempt commit_legacy_import(const ImporterDryRunReport& report,
                                               const StagedMigrationInput& sqlite_input,
                                               const LegacyImportRows& rows,
                                               ImportWarnings& warnings, VaultWriteJournal& journal,
                                               platform::CredentialStore& store);

}  // namespace qv::importer
