/*
 * Reads and changes the settings row with id 1, which holds a JSON object from scenario id to
 * skill selection. The reader opens a connection, takes the row and falls back to defaults where
 * it can. The setter makes sure the row exists, changes one key of the object and writes the whole
 * text back, all in one transaction. It then answers through the reader, which uses a second
 * connection, so the commit has to come first.
 */
#include "skills/skill_settings.h"

#include <string>
#include <string_view>

#include "skills/skill_messages.h"
#include "storage/documents/statement_binding.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/json_column.h"
#include "support/json_reader.h"
#include "support/unicode_trim.h"

namespace qv::skills {
namespace {

using documents::run_with;

}  // namespace

void write_json(JsonWriter& out, const SkillSettings& settings) {
  JsonObjectWriter object(out);
  object.member("defaultSelections", settings.default_selections);
  object.member("variableValues", settings.variable_values);
  object.member("updatedAtEpochMs", settings.updated_at_epoch_ms);
}

Result<SkillSettings> get_skill_settings(platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto statement = storage::prepare(connection.get(),
                                    "SELECT default_selections_json, variable_values_json, "
                                    "updated_at_epoch_ms FROM skill_settings WHERE id = 1");
  if (!statement) return failure(fill_message(kQuerySettingsFailed, "cause", statement.error()));
  auto has_row = storage::step(statement->get());
  if (!has_row) return failure(fill_message(kQuerySettingsFailed, "cause", has_row.error()));
  SkillSettings settings;
  if (!*has_row) return settings;
  auto selections = storage::column_text(statement->get(), 0);
  auto values = storage::column_text(statement->get(), 1);
  auto updated = storage::column_int64(statement->get(), 2);
  if (!selections) return failure(fill_message(kQuerySettingsFailed, "cause", selections.error()));
  if (!values) return failure(fill_message(kQuerySettingsFailed, "cause", values.error()));
  if (!updated) return failure(fill_message(kQuerySettingsFailed, "cause", updated.error()));
  // Reading is lenient, so one damaged column does not keep the other from being answered. The
  // setter parses strictly instead, because it writes back what it parsed.
  settings.default_selections = parse_json_column(*selections, "{}");
  settings.variable_values = parse_json_column(*values, "{}");
  settings.updated_at_epoch_ms = *updated;
  return settings;
}

Result<SkillSettings> set_default_skill_selection(const SetDefaultSkillSelectionInput& input,
                                                  platform::AppHandle& app) {
  const std::string scenario_id(support::trim_unicode_whitespace(input.scenario_id));
  if (scenario_id.empty()) return failure(std::string(kScenarioRequired));
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // One time serves both the seeded row and the update, so a first call leaves a single consistent
  // stamp.
  const std::int64_t now = QV_TRY(now_epoch_ms());

  // The selections are one JSON text read, changed and written back: another process's change
  // between the read and the write would be lost, so the write lock is taken before the read.
  auto transaction = documents::Transaction::begin(connection.get(), "BEGIN IMMEDIATE");
  if (!transaction) {
    return failure(fill_message(kUpdateSelectionFailed, "cause", transaction.error()));
  }
  // The UPDATE below matches nothing while the row is missing, and SQLite counts that as success,
  // so the first selection would be lost without this insert. OR IGNORE leaves an existing row as
  // it is.
  auto seed =
      storage::prepare(connection.get(),
                       "INSERT OR IGNORE INTO skill_settings (id, default_selections_json, "
                       "variable_values_json, updated_at_epoch_ms) VALUES (1, '{}', '{}', ?1)");
  Status seeded = seed ? Status() : failure(seed.error());
  if (seeded) seeded = run_with(seed->get(), {now});
  if (!seeded) return failure(fill_message(kSeedSettingsFailed, "cause", seeded.error()));

  auto stored = storage::query_optional_text(
      connection.get(), "SELECT default_selections_json FROM skill_settings WHERE id = 1");
  if (!stored) {
    return failure(fill_message(kLoadSettingsFailed, "cause", stored.error()));
  }
  // Falling back to an empty object here would overwrite the stored text with one holding just
  // this scenario, so text that does not parse ends the call before anything is written.
  auto selections = parse_json_text(stored->value_or("{}"));
  if (!selections) {
    return failure(fill_message(kSelectionsUnreadable, "cause", selections.error()));
  }
  if (!selections->is_object()) {
    return failure(std::string(kSelectionsNotObject));
  }

  // An absent selection and a blank one both become an empty view and take the removal branch: "
  // abc " stores "abc" under the scenario, "   " drops the scenario's key.
  const std::string_view selection =
      input.selection ? support::trim_unicode_whitespace(*input.selection) : std::string_view();
  if (!selection.empty()) {
    (*selections)[scenario_id] = std::string(selection);
  } else {
    selections->erase(scenario_id);
  }

  // Bound below as a view, so this string has to live until the statement has run.
  const std::string written = write_compact_json(*selections);
  auto update = storage::prepare(connection.get(),
                                 "UPDATE skill_settings SET default_selections_json = ?1, "
                                 "updated_at_epoch_ms = ?2 WHERE id = 1");
  Status updated = update ? Status() : failure(update.error());
  if (updated) updated = run_with(update->get(), {std::string_view(written), now});
  if (!updated) return failure(fill_message(kUpdateSelectionFailed, "cause", updated.error()));
  // The read-back runs on another connection, which sees the change only once it is committed.
  QV_TRY_STATUS(transaction->commit());
  return get_skill_settings(app);
}

}  // namespace qv::skills
