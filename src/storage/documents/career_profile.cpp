/*
 * Moves the career profile between its record and the JSON text in row 1 of workspace_metadata.
 * Reading parses and then normalises; saving normalises, stamps the time, serialises and updates
 * the row. Both directions pass through normalize_career_profile, so callers see the same shape
 * either way.
 */
#include "storage/documents/career_profile.h"

#include "storage/documents/statement_binding.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/records/record_reader.h"

namespace qv::documents {

void write_json(JsonWriter& out, const CareerProfileModule& module) {
  JsonObjectWriter object(out);
  object.member("id", module.id);
  object.member("kind", module.kind);
  object.member("title", module.title);
  object.member("text", module.text);
  object.member("items", module.items);
}

void write_json(JsonWriter& out, const CareerProfile& profile) {
  JsonObjectWriter object(out);
  object.member("version", profile.version);
  object.member("basics", profile.basics);
  object.member("modules", profile.modules);
  object.member("updatedAtEpochMs", profile.updated_at_epoch_ms);
}

Result<CareerProfile> parse_career_profile(std::string_view text) {
  // The accepted keys and their defaults come from the record's describe_record in
  // document_inputs.h, while the write_json functions above name the keys again; a new field needs
  // both.
  return read_json_text_as<CareerProfile>(text);
}

std::string serialize_career_profile(const CareerProfile& profile) {
  return write_compact_json(profile);
}

CareerProfile normalize_career_profile(CareerProfile profile) {
  if (profile.version == 0) profile.version = 1;
  // An absent `basics` need not be an object after reading, so this gives callers one they can
  // look members up in.
  if (!profile.basics.is_object()) profile.basics = JsonValue::object();
  return profile;
}

Result<CareerProfile> get_career_profile(platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto stored = storage::query_optional_text(
      connection.get(), "SELECT profile_json FROM workspace_metadata WHERE id = 1");
  if (!stored)
    return failure(fill_message(storage::kLoadCareerProfileFailed, "cause", stored.error()));
  // When the query yields no text, "{}" is parsed instead. All members of the profile have
  // defaults, so that gives version 1 and no modules.
  auto profile = parse_career_profile(stored->value_or("{}"));
  if (!profile) {
    return failure(fill_message(storage::kStoredCareerProfileUnreadable, "cause", profile.error()));
  }
  return normalize_career_profile(std::move(*profile));
}

Result<CareerProfile> save_career_profile(const CareerProfile& profile, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  CareerProfile stored = normalize_career_profile(profile);
  // Replaces whatever time the caller sent, and must come before serialising: the same value goes
  // into the JSON text and into the row's own column.
  stored.updated_at_epoch_ms = QV_TRY(now_epoch_ms());
  const std::string text = serialize_career_profile(stored);

  auto statement = storage::prepare(
      connection.get(),
      "UPDATE workspace_metadata SET profile_json = ?, updated_at_epoch_ms = ? WHERE id = 1");
  Status saved = statement ? Status() : failure(statement.error());
  if (saved) saved = run_with(statement->get(), {text, stored.updated_at_epoch_ms});
  if (!saved)
    return failure(fill_message(storage::kSaveCareerProfileFailed, "cause", saved.error()));
  return stored;
}

}  // namespace qv::documents
