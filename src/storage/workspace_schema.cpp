/*
 * Brings the workspace database to the structure the program expects, in a fixed order. The script
 * first creates whatever tables and indexes are missing, then the stored version decides which
 * content migrations run, and last the columns that an existing table may lack are added. The
 * stored version is only read here, so until the caller writes the new one, the next run selects
 * the same migrations again. A new database and an old one take the same path; they differ only in
 * what each step finds left to do.
 */
#include "storage/workspace_schema.h"

#include <string>

#include "storage/section_migrations.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "support/provider_defaults.h"

namespace qv::storage {
namespace {

// IF NOT EXISTS never alters an existing table: columns that older versions lacked are added
// by ensure_column below.
std::string schema_script() {
  // The literal is cut in two so that the base URL lands between the quotes of DEFAULT '...'; the
  // constant must therefore hold no single quote, or the script would no longer parse. SQLite
  // keeps the default with the table when it is created, so a later change of the constant reaches
  // new databases only, not tables that already exist.
  return std::string(R"sql(CREATE TABLE IF NOT EXISTS workspace_metadata (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  workspace_id TEXT NOT NULL,
  schema_version INTEGER NOT NULL,
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL,
  app_version TEXT NOT NULL,
  profile_json TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE IF NOT EXISTS workspace_settings (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  language TEXT NOT NULL DEFAULT 'zh',
  theme TEXT NOT NULL DEFAULT 'system',
  ai_provider TEXT NOT NULL DEFAULT 'openai',
  ai_base_url TEXT NOT NULL DEFAULT ')sql") +
         std::string(kOpenAiDefaultBaseUrl) + R"sql(',
  ai_model TEXT NOT NULL DEFAULT 'gpt-4o',
  auto_save INTEGER NOT NULL DEFAULT 1,
  auto_save_interval_ms INTEGER NOT NULL DEFAULT 500,
  window_state_json TEXT NOT NULL DEFAULT '{}',
  updated_at_epoch_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS documents (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  template TEXT NOT NULL,
  language TEXT NOT NULL,
  theme_json TEXT NOT NULL DEFAULT '{}',
  is_default INTEGER NOT NULL DEFAULT 0,
  target_job_title TEXT,
  target_company TEXT,
  origin TEXT NOT NULL DEFAULT 'manual',
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS document_sections (
  id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL,
  section_type TEXT NOT NULL,
  title TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  visible INTEGER NOT NULL DEFAULT 1,
  content_json TEXT NOT NULL DEFAULT '{}',
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL,
  FOREIGN KEY (document_id) REFERENCES documents(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS ai_chat_sessions (
  id TEXT PRIMARY KEY,
  document_id TEXT,
  title TEXT NOT NULL,
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL,
  FOREIGN KEY (document_id) REFERENCES documents(id) ON DELETE SET NULL
);
CREATE TABLE IF NOT EXISTS ai_chat_messages (
  id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL,
  role TEXT NOT NULL,
  content TEXT NOT NULL,
  metadata_json TEXT NOT NULL DEFAULT '{}',
  created_at_epoch_ms INTEGER NOT NULL,
  FOREIGN KEY (session_id) REFERENCES ai_chat_sessions(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS ai_analysis_records (
  id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL,
  analysis_type TEXT NOT NULL,
  payload_json TEXT NOT NULL,
  score INTEGER,
  issue_count INTEGER,
  target_job_title TEXT,
  target_company TEXT,
  created_at_epoch_ms INTEGER NOT NULL,
  FOREIGN KEY (document_id) REFERENCES documents(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS migration_audit (
  id TEXT PRIMARY KEY,
  run_id TEXT NOT NULL,
  source_kind TEXT NOT NULL,
  source_path TEXT NOT NULL,
  status TEXT NOT NULL,
  imported_count INTEGER NOT NULL DEFAULT 0,
  dropped_count INTEGER NOT NULL DEFAULT 0,
  warning_count INTEGER NOT NULL DEFAULT 0,
  details_json TEXT NOT NULL DEFAULT '{}',
  created_at_epoch_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS skills (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  version TEXT NOT NULL DEFAULT '1.0.0',
  author TEXT,
  source TEXT NOT NULL DEFAULT 'custom',
  icon TEXT,
  tags_json TEXT NOT NULL DEFAULT '[]',
  capabilities_json TEXT NOT NULL DEFAULT '[]',
  references_json TEXT NOT NULL DEFAULT '[]',
  required_context_json TEXT NOT NULL DEFAULT '[]',
  variables_json TEXT NOT NULL DEFAULT '[]',
  enabled INTEGER NOT NULL DEFAULT 1,
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS skill_settings (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  default_selections_json TEXT NOT NULL DEFAULT '{}',
  variable_values_json TEXT NOT NULL DEFAULT '{}',
  updated_at_epoch_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS jobs (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  url TEXT NOT NULL DEFAULT '',
  company TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  salary TEXT NOT NULL DEFAULT '',
  source TEXT NOT NULL DEFAULT 'manual',
  source_label TEXT NOT NULL DEFAULT '',
  official INTEGER NOT NULL DEFAULT 0,
  posting_json TEXT NOT NULL DEFAULT '{}',
  parsed_json TEXT,
  raw_text TEXT NOT NULL DEFAULT '',
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS job_matches (
  id TEXT PRIMARY KEY,
  resume_id TEXT NOT NULL,
  job_id TEXT NOT NULL,
  result_json TEXT NOT NULL DEFAULT '{}',
  score INTEGER NOT NULL DEFAULT 0,
  tailored_json TEXT,
  created_at_epoch_ms INTEGER NOT NULL,
  updated_at_epoch_ms INTEGER NOT NULL,
  FOREIGN KEY (resume_id) REFERENCES documents(id) ON DELETE CASCADE,
  FOREIGN KEY (job_id) REFERENCES jobs(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_jobs_updated ON jobs(updated_at_epoch_ms);
CREATE UNIQUE INDEX IF NOT EXISTS idx_job_matches_resume_job ON job_matches(resume_id, job_id);
-- Deleting a posting removes its matches, and the cascade from jobs looks them up by job_id
-- alone, which the unique index above cannot serve.
CREATE INDEX IF NOT EXISTS idx_job_matches_job ON job_matches(job_id);
)sql";
}

}  // namespace

// The script has to come first: the version query below names workspace_metadata, which a new file
// does not have yet, and preparing a query on a missing table fails.
Status ensure_workspace_schema(sqlite3* connection) {
  if (auto created = execute_batch(connection, schema_script()); !created) {
    return failure(fill_message(kBootstrapSchemaFailed, "cause", created.error()));
  }
  auto stored = query_optional_int64(connection,
                                     "SELECT schema_version FROM workspace_metadata WHERE id = 1");
  if (!stored) return failure(fill_message(kReadSchemaVersionFailed, "cause", stored.error()));
  // A database without its metadata row counts as version 0, so a new file goes through all the
  // migrations, over tables the script has just created.
  const std::int64_t version = stored->value_or(0);

  // Each threshold is the first version that no longer needs the step, and the steps run oldest
  // first. A database at version 4 skips the first and runs the other two, one at 5 or 6 runs only
  // the last, and one at 7 runs none. A new migration belongs below these, with its own higher
  // threshold.
  if (version < 4) QV_TRY_STATUS(migrate_github_sections(connection));
  if (version < 5) QV_TRY_STATUS(rename_legacy_section_types(connection));
  if (version < 7) QV_TRY_STATUS(migrate_skills_sections(connection));
  // The two column additions do not look at the version: they check the table itself on every run,
  // and find nothing to do when the script above created it with the column.
  QV_TRY_STATUS(ensure_column(connection, "workspace_metadata", "profile_json",
                              "TEXT NOT NULL DEFAULT '{}'"));
  return ensure_column(connection, "documents", "origin", "TEXT NOT NULL DEFAULT 'manual'");
}

// Reads the table's column list and alters the table only after the whole list has passed without
// a match. The names are joined into the SQL text because SQLite cannot bind an identifier as a
// parameter, which is why they must be fixed names.
Status ensure_column(sqlite3* connection, std::string_view table, std::string_view column,
                     std::string_view definition) {
  const std::string table_name(table);
  auto statement = prepare(connection, "PRAGMA table_info(" + table_name + ")");
  if (!statement) {
    return failure(
        fill_message(kInspectTableFailed, {{"table", table_name}, {"cause", statement.error()}}));
  }
  while (true) {
    auto row = step(statement->get());
    if (!row) {
      return failure(
          fill_message(kReadTableColumnsFailed, {{"table", table_name}, {"cause", row.error()}}));
    }
    if (!*row) break;
    auto name = column_text(statement->get(), 1);
    if (!name) {
      return failure(
          fill_message(kMapTableColumnFailed, {{"table", table_name}, {"cause", name.error()}}));
    }
    if (*name == column) return {};
  }
  // For the origin column this becomes: ALTER TABLE documents ADD COLUMN origin TEXT NOT NULL
  // DEFAULT 'manual'. SQLite accepts a NOT NULL column on an existing table only with a default
  // that is not null, and rows already stored then read as that default.
  const std::string alter = "ALTER TABLE " + table_name + " ADD COLUMN " + std::string(column) +
                            " " + std::string(definition);
  if (auto added = execute_batch(connection, alter); !added) {
    return failure(fill_message(
        kAddColumnFailed, {{"column", column}, {"table", table_name}, {"cause", added.error()}}));
  }
  return {};
}

}  // namespace qv::storage
