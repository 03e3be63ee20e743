/*
 * Writes a skill out as a JSON object and builds one from a result row of the `skills` table. The
 * two directions share no state: the writer takes a finished skill, the reader a statement that
 * has just stepped onto a row. The reader never looks at column names, so the query must select
 * kSkillColumns unchanged.
 */
#include "skills/skill_record.h"

#include "storage/sqlite.h"
#include "support/json_column.h"

namespace qv::skills {

void write_json(JsonWriter& out, const Skill& skill) {
  JsonObjectWriter object(out);
  object.member("id", skill.id);
  object.member("name", skill.name);
  object.member("description", skill.description);
  object.member("version", skill.version);
  object.member("author", skill.author);
  object.member("source", skill.source);
  object.member("icon", skill.icon);
  object.member("tags", skill.tags);
  object.member("capabilities", skill.capabilities);
  object.member("references", skill.references);
  object.member("requiredContext", skill.required_context);
  object.member("variables", skill.variables);
  object.member("enabled", skill.enabled);
  object.member("createdAtEpochMs", skill.created_at_epoch_ms);
  object.member("updatedAtEpochMs", skill.updated_at_epoch_ms);
}

Result<Skill> read_skill_row(sqlite3_stmt* statement) {
  Skill skill;
  skill.id = QV_TRY(storage::column_text(statement, 0));
  skill.name = QV_TRY(storage::column_text(statement, 1));
  skill.description = QV_TRY(storage::column_text(statement, 2));
  skill.version = QV_TRY(storage::column_text(statement, 3));
  skill.author = QV_TRY(storage::column_optional_text(statement, 4));
  skill.source = QV_TRY(storage::column_text(statement, 5));
  skill.icon = QV_TRY(storage::column_optional_text(statement, 6));
  // The order here must follow the `_json` names in kSkillColumns, since the loop pairs them by
  // number alone: column 7 goes to structured[0], the tags, and column 11 to structured[4], the
  // variables.
  JsonValue* structured[] = {&skill.tags, &skill.capabilities, &skill.references,
                             &skill.required_context, &skill.variables};
  for (int column = 7; column <= 11; ++column) {
    // A failed column read ends the whole row with its error; only text that was read but does not
    // parse falls back to the list.
    const std::string text = QV_TRY(storage::column_text(statement, column));
    *structured[column - 7] = parse_json_column(text, "[]");
  }
  skill.enabled = QV_TRY(storage::column_int64(statement, 12)) != 0;
  skill.created_at_epoch_ms = QV_TRY(storage::column_int64(statement, 13));
  skill.updated_at_epoch_ms = QV_TRY(storage::column_int64(statement, 14));
  return skill;
}

}  // namespace qv::skills
