// The reader of the staged copy of the predecessor's database: it reads the legacy tables it
// knows (read-only, one query each), checks that every reference between them resolves, and
// turns the rows into workspace rows. What it can repair it repairs with a warning; a missing
// table or column, a value of the wrong kind or a dangling reference fails the whole read.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "importer/legacy_import_rows.h"
#include "importer/legacy_values.h"
#include "support/result.h"

namespace qv::importer {

// The staged files the migration chose; only their staged paths are read here.
struct LegacyReadInputs {
  std::filesystem::path database;
  std::optional<std::filesystem::path> secure_settings;
  std::optional<std::filesystem::path> window_state;
};

Result<LegacyImportRows> read_staged_legacy_database(const LegacyReadInputs& inputs,
                                                     ImportWarnings& warnings);

using LegacyColumnSet = std::set<std::string, std::less<>>;

// `table` is one of the reader's fixed names, never outside input.
Result<LegacyColumnSet> legacy_table_columns(sqlite3* connection, std::string_view table);
Status require_legacy_columns(const LegacyColumnSet& columns, std::string_view table,
                              const std::vector<std::string_view>& required);
// The column itself when the table has it, else NULL.
std::string legacy_optional_column_expr(const LegacyColumnSet& columns, std::string_view column);

// Resumes that still carry public-share data (a non-blank share_token or is_public = 1).
Result<std::uint32_t> count_legacy_public_shares(sqlite3* connection);
Result<std::vector<ImporterDroppedCount>> dropped_surface_records(sqlite3* connection);

}  // namespace qv::importer
