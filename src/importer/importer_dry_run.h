// The importer's dry run: where the predecessor's files are, what a staging run would copy and
// where, and whether the workspace database is fit to receive an import. It writes nothing and
// never fails: every problem it meets is an issue of the report.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "importer/importer_records.h"
#include "support/result.h"

namespace qv::importer {

struct ImporterDryRunInputs {
  std::filesystem::path workspace_root;
  std::filesystem::path workspace_database;
  // The predecessor kept its files in the application's own data folder.
  std::filesystem::path legacy_app_data;
  bool include_local_storage_fallback = true;
  bool strict_mode = false;
};

ImporterDryRunReport build_importer_dry_run(const ImporterDryRunInputs& inputs);

// Only tables count, not views. Fails with "failed to inspect legacy table NAME: …".
Result<bool> legacy_table_exists(sqlite3* connection, const std::string& table);

// 0 for a missing table. `table` is one of the importer's fixed names, never outside input.
Result<std::uint32_t> count_optional_table_rows(sqlite3* connection, const std::string& table);

}  // namespace qv::importer
