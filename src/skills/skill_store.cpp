/*
 * Keeps skills as rows of the `skills` table, with ids trimmed before they are looked up, saved or
 * deleted. Each command checks its input first, then opens a connection, prepares one statement,
 * binds, steps and maps the rows through read_skill_row. Storage errors after the open are wrapped
 * in a message for that command, with the skill's id where there is one. Saving ends by calling
 * get_skill, so its answer is what the table holds and not an echo of the input.
 */
#include "skills/skill_store.h"

#include "skills/skill_messages.h"
#include "storage/documents/content_json.h"
#include "storage/documents/statement_binding.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/unicode_trim.h"

namespace qv::skills {
namespace {

using documents::bind_values;
using documents::canonical_content_json;
using documents::run_with;

std::string trimmed(std::string_view text) {
  return std::string(support::trim_unicode_whitespace(text));
}

}  // namespace

Result<std::vector<Skill>> list_skills(platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto statement = storage::prepare(connection.get(),
                                    std::string("SELECT ") + kSkillColumns +
                                        " FROM skills ORDER BY created_at_epoch_ms ASC, id ASC");
  if (!statement) return failure(fill_message(kPrepareListFailed, "cause", statement.error()));
  std::vector<Skill> skills;
  // SQLite runs the query as it is stepped, so a failure of the first step is reported as the
  // query failing and a later one as a row that could not be read. The loop ends at the step that
  // finds no further row.
  for (bool first = true;; first = false) {
    auto has_row = storage::step(statement->get());
    if (!has_row) {
      return failure(
          fill_message(first ? kQuerySkillsFailed : kMapSkillRowFailed, "cause", has_row.error()));
    }
    if (!*has_row) return skills;
    auto skill = read_skill_row(statement->get());
    if (!skill) return failure(fill_message(kMapSkillRowFailed, "cause", skill.error()));
    skills.push_back(std::move(*skill));
  }
}

// Every failure after the open goes through query_failed, so it carries the trimmed id; a missing
// row is no failure and comes back as an empty optional.
Result<std::optional<Skill>> get_skill(const std::string& skill_id, platform::AppHandle& app) {
  const std::string id = trimmed(skill_id);
  if (id.empty()) return failure(std::string(kSkillIdRequired));
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const auto query_failed = [&](const std::string& cause) {
    return failure(fill_message(kQuerySkillFailed, {{"id", id}, {"cause", cause}}));
  };
  auto statement = storage::prepare(
      connection.get(), std::string("SELECT ") + kSkillColumns + " FROM skills WHERE id = ?1");
  if (!statement) return query_failed(statement.error());
  if (auto bound = bind_values(statement->get(), {std::string_view(id)}); !bound) {
    return query_failed(bound.error());
  }
  auto has_row = storage::step(statement->get());
  if (!has_row) return query_failed(has_row.error());
  if (!*has_row) return std::optional<Skill>();
  auto skill = read_skill_row(statement->get());
  if (!skill) return query_failed(skill.error());
  return std::optional<Skill>(std::move(*skill));
}

// The times in the given skill are ignored, and the other fields replace the stored ones in full:
// there is no merge, so a caller changing one field must pass the whole skill.
Result<Skill> save_skill(const Skill& skill, platform::AppHandle& app) {
  const std::string id = trimmed(skill.id);
  if (id.empty()) return failure(std::string(kSkillIdMissing));
  const std::string name = trimmed(skill.name);
  if (name.empty()) return failure(std::string(kSkillNameMissing));
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  // These texts are bound as views further down, so they are kept in locals that live until the
  // statement has run.
  const std::string tags = canonical_content_json(skill.tags);
  const std::string capabilities = canonical_content_json(skill.capabilities);
  const std::string references = canonical_content_json(skill.references);
  const std::string required_context = canonical_content_json(skill.required_context);
  const std::string variables = canonical_content_json(skill.variables);

  // Fourteen values fill fifteen columns: ?14, the current time, goes to both the creation and the
  // update time. The conflict branch leaves the creation time out of its list, so a skill first
  // saved at 1000 and again at 5000 keeps 1000 and gets 5000 as its update time.
  auto statement = storage::prepare(
      connection.get(),
      std::string("INSERT INTO skills (") + kSkillColumns +
          ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?14) "
          "ON CONFLICT(id) DO UPDATE SET name = excluded.name, "
          "description = excluded.description, version = excluded.version, "
          "author = excluded.author, source = excluded.source, icon = excluded.icon, "
          "tags_json = excluded.tags_json, capabilities_json = excluded.capabilities_json, "
          "references_json = excluded.references_json, "
          "required_context_json = excluded.required_context_json, "
          "variables_json = excluded.variables_json, enabled = excluded.enabled, "
          "updated_at_epoch_ms = excluded.updated_at_epoch_ms");
  Status saved = statement ? Status() : failure(statement.error());
  if (saved) {
    // The values bind by position to ?1 through ?14, so their order must match kSkillColumns. An
    // absent author or icon is stored as NULL, not as empty text.
    saved = run_with(statement->get(),
                     {std::string_view(id), std::string_view(name),
                      std::string_view(skill.description), std::string_view(skill.version),
                      documents::text_or_null(skill.author), std::string_view(skill.source),
                      documents::text_or_null(skill.icon), std::string_view(tags),
                      std::string_view(capabilities), std::string_view(references),
                      std::string_view(required_context), std::string_view(variables),
                      std::int64_t{skill.enabled ? 1 : 0}, now});
  }
  if (!saved) {
    return failure(fill_message(kSaveSkillFailed, {{"id", id}, {"cause", saved.error()}}));
  }

  // Read back through a connection of its own, as a caller reading next would see the row.
  auto stored = QV_TRY(get_skill(id, app));
  // Another connection can delete the row between the write and this read, so an empty answer is
  // possible here even though the save succeeded.
  if (!stored) return failure(fill_message(kSkillMissingAfterSave, "id", id));
  return std::move(*stored);
}

Result<bool> delete_skill(const std::string& skill_id, platform::AppHandle& app) {
  const std::string id = trimmed(skill_id);
  if (id.empty()) return failure(std::string(kSkillIdRequired));
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto statement = storage::prepare(connection.get(), "DELETE FROM skills WHERE id = ?1");
  Status deleted = statement ? Status() : failure(statement.error());
  if (deleted) deleted = run_with(statement->get(), {std::string_view(id)});
  if (!deleted) {
    return failure(fill_message(kDeleteSkillFailed, {{"id", id}, {"cause", deleted.error()}}));
  }
  // Counts the rows removed by the DELETE just run on this connection; an id that matches nothing
  // gives 0 and so false, not an error.
  return sqlite3_changes(connection.get()) > 0;
}

Result<std::vector<std::optional<std::string>>> read_skill_versions(
    std::span<const std::string_view> skill_ids, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // Prepared once and reused for each id. A prepare error is looked at inside the loop, where
  // there is an id to name in the message, so an empty list of ids answers an empty list whatever
  // the prepare gave.
  auto statement = storage::prepare(connection.get(), "SELECT version FROM skills WHERE id = ?1");
  std::vector<std::optional<std::string>> versions;
  for (const std::string_view skill_id : skill_ids) {
    const auto read_failed = [&](const std::string& cause) {
      return failure(fill_message(kReadVersionFailed, {{"id", skill_id}, {"cause", cause}}));
    };
    if (!statement) return read_failed(statement.error());
    // SQLite refuses new bindings on a statement that has been stepped and not reset. On the first
    // pass the reset changes nothing.
    sqlite3_reset(statement->get());
    if (auto bound = bind_values(statement->get(), {skill_id}); !bound) {
      return read_failed(bound.error());
    }
    auto has_row = storage::step(statement->get());
    if (!has_row) return read_failed(has_row.error());
    if (!*has_row) {
      // The empty entry keeps answers and ids in step: for ids a, b, c with b not stored, the
      // result is a's version, nothing, c's version.
      versions.emplace_back();
      continue;
    }
    auto version = storage::column_text(statement->get(), 0);
    if (!version) return read_failed(version.error());
    versions.emplace_back(std::move(*version));
  }
  return versions;
}

}  // namespace qv::skills
