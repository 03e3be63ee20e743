/*
 * Brings stored document sections up to the current shape by rewriting rows of document_sections
 * in place. The github and skills migrations share one path: migrate_sections reads all matching
 * rows, hands each content to a rewrite function and writes back what that returns, while the type
 * rename is a plain UPDATE per pair. The first failure ends a migration and is returned with the
 * message of its stage. No transaction is opened here, so whether rows written before a failure
 * stay depends on the caller's.
 */
#include "storage/section_migrations.h"

#include <utility>
#include <vector>

#include "storage/sqlite.h"
#include "storage/storage_messages.h"

namespace qv::storage {
namespace {

struct SectionRow {
  std::string id;
  std::string content_json;
};

// The query must give the id as column 0 and the content as column 1, both as text. The four
// messages follow the stages in order and share one type, so two swapped entries would still
// compile.
struct MigrationTexts {
  const char* query;
  std::string_view prepare_failure;
  std::string_view query_failure;
  std::string_view map_failure;
  std::string_view update_failure;
};

// All matching rows are read before any is updated, so the query is closed while writing.
Result<std::vector<SectionRow>> read_section_rows(sqlite3* connection,
                                                  const MigrationTexts& texts) {
  auto statement = prepare(connection, texts.query);
  if (!statement) return failure(fill_message(texts.prepare_failure, "cause", statement.error()));
  std::vector<SectionRow> rows;
  while (true) {
    auto row = step(statement->get());
    if (!row) return failure(fill_message(texts.query_failure, "cause", row.error()));
    // A failed step was handled above; a false value here is the normal end of the rows.
    if (!*row) break;
    auto id = column_text(statement->get(), 0);
    // A NULL or non-text value in one row stops the whole migration, still before its first write.
    if (!id) return failure(fill_message(texts.map_failure, "cause", id.error()));
    auto content = column_text(statement->get(), 1);
    if (!content) return failure(fill_message(texts.map_failure, "cause", content.error()));
    rows.push_back({std::move(*id), std::move(*content)});
  }
  return rows;
}

Status update_section_content(sqlite3* connection, const SectionRow& row,
                              const std::string& content, std::string_view failure_message) {
  // The lambda gathers the early returns of prepare, bind and run, so that one place below wraps
  // whichever cause came up.
  auto result = [&]() -> Status {
    auto statement =
        QV_TRY(prepare(connection, "UPDATE document_sections SET content_json = ?1 WHERE id = ?2"));
    QV_TRY_STATUS(bind_text(statement.get(), 1, content));
    QV_TRY_STATUS(bind_text(statement.get(), 2, row.id));
    return run_to_completion(statement.get());
  }();
  if (!result) return failure(fill_message(failure_message, "cause", result.error()));
  return {};
}

using ContentRewrite = std::optional<std::string> (*)(std::string_view);

Status migrate_sections(sqlite3* connection, const MigrationTexts& texts, ContentRewrite rewrite) {
  const auto rows = QV_TRY(read_section_rows(connection, texts));
  for (const SectionRow& row : rows) {
    const auto rewritten = rewrite(row.content_json);
    // Nothing means the content stays, so the row is not written at all and keeps its exact bytes.
    if (!rewritten) continue;
    QV_TRY_STATUS(update_section_content(connection, row, *rewritten, texts.update_failure));
  }
  return {};
}

}  // namespace

Status migrate_github_sections(sqlite3* connection) {
  // LIKE ignores ASCII case, so every spelling of the key is found; rows whose text only
  // mentions the word elsewhere are read and left alone.
  static constexpr MigrationTexts kTexts{
      "SELECT id, content_json FROM document_sections WHERE section_type = 'github' "
      "AND content_json LIKE '%\"language\"%'",
      kPrepareGithubMigrationFailed,
      kQueryGithubMigrationFailed,
      kMapGithubMigrationFailed,
      kUpdateGithubMigrationFailed,
  };
  return migrate_sections(connection, kTexts, strip_github_item_languages);
}

Status rename_legacy_section_types(sqlite3* connection) {
  static constexpr std::pair<const char*, const char*> kRenames[] = {
      {"personal_info", "personalInfo"},
      {"work_experience", "workExperience"},
  };
  // Pairs are new name first, matching ?1 and ?2. On a second run the WHERE finds no old name, and
  // an UPDATE of zero rows succeeds.
  for (const auto& [new_type, old_type] : kRenames) {
    auto renamed = [&]() -> Status {
      auto statement = QV_TRY(prepare(
          connection, "UPDATE document_sections SET section_type = ?1 WHERE section_type = ?2"));
      QV_TRY_STATUS(bind_text(statement.get(), 1, new_type));
      QV_TRY_STATUS(bind_text(statement.get(), 2, old_type));
      return run_to_completion(statement.get());
    }();
    if (!renamed) {
      return failure(
          fill_message(kRepairSectionTypeFailed, {{"type", old_type}, {"cause", renamed.error()}}));
    }
  }
  return {};
}

Status migrate_skills_sections(sqlite3* connection) {
  // No text filter here: a group that lacks its "id" cannot be found by searching for a key, so
  // the rewrite looks at every skills row.
  static constexpr MigrationTexts kTexts{
      "SELECT id, content_json FROM document_sections WHERE section_type = 'skills'",
      kPrepareSkillsMigrationFailed,
      kQuerySkillsMigrationFailed,
      kMapSkillsMigrationFailed,
      kUpdateSkillsMigrationFailed,
  };
  return migrate_sections(connection, kTexts, rewrite_skills_categories);
}

}  // namespace qv::storage
