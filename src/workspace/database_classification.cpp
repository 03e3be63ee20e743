#include "workspace/database_classification.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "storage/sidecar_files.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/file_text.h"
#include "support/provider_defaults.h"

namespace qv::workspace {
namespace {

using Kind = WorkspaceDatabaseKind;
using storage::SqliteConnection;
using storage::SqliteStatement;

constexpr std::array<std::string_view, 12> kWorkspaceTables = {
    "ai_analysis_records", "ai_chat_messages", "ai_chat_sessions", "document_sections",
    "documents",           "job_matches",      "jobs",             "migration_audit",
    "skill_settings",      "skills",           "workspace_metadata", "workspace_settings"};

// A failure of the inspection itself: damage when SQLite says the file is corrupt or not a
// database, otherwise the file just cannot be read now.
Kind kind_of_failure(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Kind::kDamaged
                                                               : Kind::kUnavailable;
}

struct Inspection {
  sqlite3* db;
  // The kind a failed step stands for, or nothing while every step succeeded.
  std::optional<Kind> verdict;

  // Prepares and steps `sql`; on failure records the kind `on_failure` maps the code to.
  std::optional<SqliteStatement> start(const char* sql, Kind (*on_failure)(int)) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (prepared != SQLITE_OK) {
      verdict = on_failure(sqlite3_extended_errcode(db));
      sqlite3_finalize(raw);
      return std::nullopt;
    }
    return SqliteStatement(raw);
  }

  // One row of one boolean from an EXISTS probe.
  std::optional<bool> flag(const char* sql, Kind (*on_failure)(int)) {
    auto statement = start(sql, on_failure);
    if (!statement) return std::nullopt;
    if (sqlite3_step(statement->get()) != SQLITE_ROW ||
        sqlite3_column_type(statement->get(), 0) != SQLITE_INTEGER) {
      verdict = on_failure(sqlite3_extended_errcode(db));
      return std::nullopt;
    }
    return sqlite3_column_int64(statement->get(), 0) != 0;
  }
};

Kind unknown_on_failure(int) { return Kind::kUnknown; }

std::optional<bool> column_present(Inspection& inspection, const char* table, const char* column) {
  const std::string sql = std::string("SELECT EXISTS(SELECT 1 FROM pragma_table_info('") + table +
                          "') WHERE name = '" + column + "')";
  return inspection.flag(sql.c_str(), kind_of_failure);
}

// What a new workspace seeds into workspace_settings; any other value is the user's.
std::string settings_probe() {
  return std::string(
             "SELECT EXISTS(SELECT 1 FROM workspace_settings WHERE language <> 'zh' OR "
             "theme <> 'system' OR ai_provider <> 'openai' OR ai_base_url <> '") +
         std::string(kOpenAiDefaultBaseUrl) +
         "' OR ai_model <> 'gpt-4o' OR auto_save <> 1 OR auto_save_interval_ms <> 500 OR "
         "window_state_json <> '{}')";
}

// The probe that tells user data in one table; tables outside the seeded ones count any row.
std::optional<bool> probe_table(Inspection& inspection, const std::string& table) {
  if (table == "workspace_metadata") {
    auto has_version = column_present(inspection, "workspace_metadata", "schema_version");
    if (!has_version) return std::nullopt;
    if (!*has_version) {
      inspection.verdict = Kind::kUnknown;
      return std::nullopt;
    }
    auto newer = inspection.flag(storage::kNewerSchemaProbe, kind_of_failure);
    if (!newer) return std::nullopt;
    if (*newer) {
      inspection.verdict = Kind::kUnknown;
      return std::nullopt;
    }
    auto has_profile = column_present(inspection, "workspace_metadata", "profile_json");
    if (!has_profile) return std::nullopt;
    if (!*has_profile) return false;
    return inspection.flag(
        "SELECT EXISTS(SELECT 1 FROM workspace_metadata WHERE COALESCE(profile_json, '{}') <> "
        "'{}')",
        unknown_on_failure);
  }
  if (table == "workspace_settings") {
    return inspection.flag(settings_probe().c_str(), unknown_on_failure);
  }
  if (table == "skills") {
    return inspection.flag(
        "SELECT EXISTS(SELECT 1 FROM skills WHERE source <> 'builtin' OR id NOT IN "
        "('builtin-resume-assistant', 'builtin-cover-letter', 'builtin-translate', "
        "'builtin-grammar-check', 'builtin-jd-analysis', 'builtin-generate-resume') OR "
        "enabled <> 1)",
        unknown_on_failure);
  }
  if (table == "skill_settings") {
    return inspection.flag(
        "SELECT EXISTS(SELECT 1 FROM skill_settings WHERE default_selections_json <> '{}' OR "
        "variable_values_json <> '{}')",
        unknown_on_failure);
  }
  // `table` is one of the fixed schema names checked before, never outside text.
  const std::string sql = "SELECT EXISTS(SELECT 1 FROM " + table + ")";
  return inspection.flag(sql.c_str(), unknown_on_failure);
}

Kind inspect(sqlite3* db) {
  Inspection inspection{db, std::nullopt};

  auto integrity = inspection.start("PRAGMA integrity_check(1)", kind_of_failure);
  if (!integrity) return *inspection.verdict;
  const int stepped = sqlite3_step(integrity->get());
  if (stepped != SQLITE_ROW) return kind_of_failure(sqlite3_extended_errcode(db));
  if (sqlite3_column_type(integrity->get(), 0) != SQLITE_TEXT) return Kind::kUnavailable;
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(integrity->get(), 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok") return Kind::kDamaged;
  integrity.reset();

  auto schema = inspection.start(
      "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'trigger', 'view') AND name "
      "NOT GLOB 'sqlite_*'",
      kind_of_failure);
  if (!schema) return *inspection.verdict;
  std::set<std::string> tables;
  while (true) {
    const int row = sqlite3_step(schema->get());
    if (row == SQLITE_DONE) break;
    if (row != SQLITE_ROW) return kind_of_failure(sqlite3_extended_errcode(db));
    const auto* name = sqlite3_column_text(schema->get(), 0);
    const auto* type = sqlite3_column_text(schema->get(), 1);
    if (name == nullptr || type == nullptr) return Kind::kUnavailable;
    const std::string table(reinterpret_cast<const char*>(name));
    bool known = false;
    for (std::string_view candidate : kWorkspaceTables) known = known || candidate == table;
    if (std::string_view(reinterpret_cast<const char*>(type)) != "table" || !known) {
      return Kind::kUnknown;
    }
    tables.insert(table);
  }
  schema.reset();

  for (const char* shape :
       {"SELECT id, title, template, language, theme_json, is_default, created_at_epoch_ms, "
        "updated_at_epoch_ms FROM documents",
        "SELECT id, document_id, section_type, title, sort_order, visible, content_json, "
        "created_at_epoch_ms, updated_at_epoch_ms FROM document_sections"}) {
    if (!inspection.start(shape, unknown_on_failure)) return Kind::kUnknown;
  }

  // The walk goes on after user data is found: a later table may still reveal a newer schema.
  bool user_data = false;
  for (const std::string& table : tables) {
    auto found = probe_table(inspection, table);
    if (!found) return *inspection.verdict;
    user_data = user_data || *found;
  }
  return user_data ? Kind::kUserData : Kind::kSeedOnly;
}

// Any reader of a database in WAL mode, a read-only one too, creates its "-wal" and "-shm"
// files and cannot remove them again. Without those files nobody has the database open and
// every committed page is in the main file, so it can be read as immutable: no locks, no side
// files. With them, they may hold committed pages that only a normal reader sees, and they are
// there already; a rollback-journal database gets nothing from a read-only reader and keeps
// its locks honoured, so both are opened normally.
bool wal_database_at_rest(const std::filesystem::path& database) {
  const auto bytes = read_file_bytes(database, 20);
  if (!bytes || bytes->size() < 20) return false;
  const char* header = bytes->data();
  if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return false;
  if (header[18] != 2 && header[19] != 2) return false;
  for (std::string_view suffix : {std::string_view("-wal"), std::string_view("-shm")}) {
    // Only a side file known to be absent counts; one that cannot be looked at may be there.
    std::error_code ignored;
    const auto side_file =
        std::filesystem::symlink_status(storage::sidecar_path(database, suffix), ignored);
    if (side_file.type() != std::filesystem::file_type::not_found) return false;
  }
  return true;
}

// The file as an SQLite URI that opens it read-only and immutable; the characters a URI path
// gives a meaning to are escaped, and an absolute path gets an empty authority so that a
// leading "//" is never read as a host.
std::string immutable_uri(const std::filesystem::path& database) {
  std::string uri = database.is_absolute() ? "file://" : "file:";
  for (const char character : database.native()) {
    if (character == '%' || character == '?' || character == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(character));
    } else {
      uri += character;
    }
  }
  return uri + "?mode=ro&immutable=1";
}

}  // namespace

std::string_view workspace_database_kind_wire(WorkspaceDatabaseKind kind) {
  switch (kind) {
    case Kind::kMissing: return "missing";
    case Kind::kSeedOnly: return "seedOnly";
    case Kind::kUserData: return "userData";
    case Kind::kUnknown: return "unknown";
    case Kind::kDamaged: return "damaged";
    case Kind::kUnavailable: return "unavailable";
  }
  return "unknown";
}

bool is_openable_kind(WorkspaceDatabaseKind kind) {
  return kind == Kind::kSeedOnly || kind == Kind::kUserData;
}

WorkspaceDatabaseKind classify_workspace_database(const std::filesystem::path& database) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(database, ec);
  if (ec) return Kind::kUnavailable;
  if (!exists) return Kind::kMissing;
  // SQLite would wait on a FIFO and fail on a folder; neither can be looked into now.
  if (!storage::require_regular_database_files(database)) return Kind::kUnavailable;

  sqlite3* raw = nullptr;
  const int opened = wal_database_at_rest(database)
                         ? sqlite3_open_v2(immutable_uri(database).c_str(), &raw,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                         : sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection connection(raw);
  if (opened != SQLITE_OK) {
    return kind_of_failure(raw != nullptr ? sqlite3_extended_errcode(raw) : opened);
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  return inspect(raw);
}

}  // namespace qv::workspace
