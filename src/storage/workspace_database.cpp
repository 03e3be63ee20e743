#include "storage/workspace_database.h"

#include <chrono>

#include "platform/paths.h"
#include "storage/sidecar_files.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database_gate.h"
#include "storage/workspace_schema.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/ids.h"
#include "support/package_info.h"
#include "support/provider_defaults.h"

namespace qv::storage {
namespace {

constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// WAL lets readers go on beside one writer; foreign keys are per connection and the cascades
// depend on them; NORMAL is durable enough in WAL mode.
constexpr std::string_view kConnectionPragmas = R"(
    PRAGMA journal_mode = WAL;
    PRAGMA foreign_keys = ON;
    PRAGMA synchronous = NORMAL;
)";

// The switch of a new database to WAL upgrades the statement's own read lock to the exclusive
// one, and SQLite answers busy at once, without calling the busy handler, when another process
// holds a lock then: two processes opening a new workspace at the same moment. The wait is
// then done here as the busy handler would do it, in short sleeps up to the same timeout in all;
// once the other process is through, the file is in WAL and the pragmas only read.
Status configure_connection(sqlite3* connection) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    Status configured = execute_batch(connection, kConnectionPragmas);
    if (configured || sqlite3_errcode(connection) != SQLITE_BUSY ||
        std::chrono::steady_clock::now() >= deadline) {
      return configured;
    }
    sqlite3_sleep(10);
  }
}

// Runs a parameterised statement to its end; a failure is `failure_message` with its cause.
template <typename Bind>
Status run_statement(sqlite3* connection, std::string_view sql, std::string_view failure_message,
                     Bind bind) {
  const auto failed = [failure_message](const std::string& cause) {
    return failure(fill_message(failure_message, "cause", cause));
  };
  auto prepared = prepare(connection, sql);
  if (!prepared) return failed(prepared.error());
  sqlite3_stmt* statement = prepared->get();
  if (auto bound = bind(statement); !bound) return failed(bound.error());
  if (auto done = run_to_completion(statement); !done) return failed(done.error());
  return {};
}

Result<std::optional<std::string>> load_workspace_id(sqlite3* connection) {
  auto id =
      query_optional_text(connection, "SELECT workspace_id FROM workspace_metadata WHERE id = 1");
  if (!id) return failure(fill_message(kLoadWorkspaceMetadataFailed, "cause", id.error()));
  return *id;
}

Result<bool> query_boolean(sqlite3_stmt* statement) {
  if (!QV_TRY(step(statement))) return failure(std::string(kQueryReturnedNoRows));
  return QV_TRY(column_int64(statement, 0)) != 0;
}

// Runs before the connection settings: switching the journal mode alone rewrites the header.
Status refuse_newer_schema(sqlite3* connection, const std::filesystem::path& database) {
  const auto inspected = [&]() -> Result<std::optional<std::string>> {
    if (!QV_TRY(column_exists(connection, "workspace_metadata", "schema_version"))) {
      return std::nullopt;
    }
    if (!QV_TRY(query_flag(connection))) return std::nullopt;
    return query_optional_text(connection,
                               "SELECT CAST(MAX(schema_version) AS TEXT) FROM workspace_metadata "
                               "WHERE schema_version > 7");
  }();
  // The first read of the file: a file that is no database fails here, as the settings would.
  if (!inspected) {
    return failure(fill_message(kConfigureConnectionFailed, "cause", inspected.error()));
  }
  if (!*inspected) return {};
  return failure(
      fill_message(kNewerSchema, {{"path", database.native()},
                                  {"version", **inspected},
                                  {"supported", std::to_string(kWorkspaceSchemaVersion)}}));
}

// A database that holds tables but none of the workspace's is another database (a "-wal" left
// from another file applied to a restored one, or a file put in place by hand): building the
// workspace's schema beside its tables would hide the user's data behind an empty workspace.
Status refuse_foreign_database(sqlite3* connection, const std::filesystem::path& database) {
  const auto foreign = query_optional_int64(
      connection,
      "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
      "'sqlite_%') AND NOT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name IN "
      "('ai_analysis_records', 'ai_chat_messages', 'ai_chat_sessions', 'document_sections', "
      "'documents', 'job_matches', 'jobs', 'migration_audit', 'skill_settings', 'skills', "
      "'workspace_metadata', 'workspace_settings'))");
  if (!foreign) return failure(fill_message(kConfigureConnectionFailed, "cause", foreign.error()));
  if (!*foreign || **foreign == 0) return {};
  // Closing would otherwise fold a "-wal" beside it into the file and remove it.
  sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return failure(fill_message(kForeignDatabase, "path", database.native()));
}

}  // namespace

Status refuse_newer_workspace_database(const std::filesystem::path& database) {
  auto connection = open_sqlite(database.native(), SQLITE_OPEN_READONLY);
  if (!connection) {
    return failure(fill_message(kConfigureConnectionFailed, "cause", connection.error()));
  }
  return refuse_newer_schema(connection->get(), database);
}

Result<SqliteConnection> open_workspace_database(platform::AppHandle&) {
  const auto paths = QV_TRY(platform::resolve_workspace_database_paths());
  QV_TRY_STATUS(create_storage_directory(paths.root));
  auto opened = QV_TRY(open_workspace_database_at(paths.database));
  return std::move(opened.connection);
}

Result<OpenedWorkspaceDatabase> open_workspace_database_at(const std::filesystem::path& database) {
  const std::string app_version = support::version_text(support::package_info().version);
  // Taken before the file is opened, so a replacement of the files never races the open.
  WorkspaceDatabaseShare share = share_workspace_database();
  if (auto files = require_regular_database_files(database); !files) {
    return failure(fill_message(kOpenDatabaseFilesRefused, "cause", files.error()));
  }
  auto connection = open_sqlite(database.native(), kOpenFlags);
  if (!connection) {
    return failure(fill_message(kOpenDatabaseFailed,
                                {{"path", database.native()}, {"cause", connection.error()}}));
  }
  connection->get_deleter().hold = std::move(share);
  sqlite3_busy_timeout(connection->get(), kBusyTimeoutMs);
  QV_TRY_STATUS(refuse_newer_schema(connection->get(), database));
  QV_TRY_STATUS(refuse_foreign_database(connection->get(), database));
  if (auto configured = configure_connection(connection->get()); !configured) {
    return failure(fill_message(kConfigureConnectionFailed, "cause", configured.error()));
  }
  QV_TRY_STATUS(ensure_workspace_schema(connection->get()));
  auto workspace_id = QV_TRY(ensure_workspace_metadata(connection->get(), app_version));
  return OpenedWorkspaceDatabase{std::move(*connection), std::move(workspace_id)};
}

Result<std::string> ensure_workspace_metadata(sqlite3* connection, std::string_view app_version) {
  const std::int64_t now = QV_TRY(now_epoch_ms());
  std::optional<std::string> stored_id = QV_TRY(load_workspace_id(connection));
  std::string workspace_id = stored_id ? std::move(*stored_id) : new_uuid_v4();

  QV_TRY_STATUS(run_statement(
      connection,
      "INSERT OR IGNORE INTO workspace_metadata (id, workspace_id, schema_version, "
      "created_at_epoch_ms, updated_at_epoch_ms, app_version) VALUES (1, ?, ?, ?, ?, ?)",
      kSeedWorkspaceMetadataFailed, [&](sqlite3_stmt* statement) -> Status {
        QV_TRY_STATUS(bind_text(statement, 1, workspace_id));
        QV_TRY_STATUS(bind_int64(statement, 2, kWorkspaceSchemaVersion));
        QV_TRY_STATUS(bind_int64(statement, 3, now));
        QV_TRY_STATUS(bind_int64(statement, 4, now));
        return bind_text(statement, 5, app_version);
      }));
  QV_TRY_STATUS(
      run_statement(connection,
                    "UPDATE workspace_metadata SET schema_version = ?, updated_at_epoch_ms = ?, "
                    "app_version = ? WHERE id = 1",
                    kUpdateWorkspaceMetadataFailed, [&](sqlite3_stmt* statement) -> Status {
                      QV_TRY_STATUS(bind_int64(statement, 1, kWorkspaceSchemaVersion));
                      QV_TRY_STATUS(bind_int64(statement, 2, now));
                      return bind_text(statement, 3, app_version);
                    }));
  const std::string seed_settings =
      "INSERT OR IGNORE INTO workspace_settings (id, language, theme, ai_provider, ai_base_url, "
      "ai_model, auto_save, auto_save_interval_ms, window_state_json, updated_at_epoch_ms) "
      "VALUES (1, 'zh', 'system', 'openai', '" +
      std::string(kOpenAiDefaultBaseUrl) + "', 'gpt-4o', 1, 500, '{}', ?)";
  QV_TRY_STATUS(
      run_statement(connection, seed_settings, kSeedWorkspaceSettingsFailed,
                    [&](sqlite3_stmt* statement) { return bind_int64(statement, 1, now); }));
  return workspace_id;
}

Result<std::string> set_journal_mode_delete(sqlite3* connection) {
  auto mode = QV_TRY(query_optional_text(connection, "PRAGMA journal_mode=DELETE"));
  if (!mode) return failure(std::string(kQueryReturnedNoRows));
  return *mode;
}

Result<bool> query_flag(sqlite3* connection) {
  auto statement = QV_TRY(prepare(connection, kNewerSchemaProbe));
  return query_boolean(statement.get());
}

Result<bool> column_exists(sqlite3* connection, std::string_view table, std::string_view column) {
  auto statement = QV_TRY(
      prepare(connection, "SELECT EXISTS(SELECT 1 FROM pragma_table_info(?1) WHERE name=?2)"));
  QV_TRY_STATUS(bind_text(statement.get(), 1, table));
  QV_TRY_STATUS(bind_text(statement.get(), 2, column));
  return query_boolean(statement.get());
}

}  // namespace qv::storage
