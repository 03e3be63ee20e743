#include "pii/pii_stored_values.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "pii/pii_member_kinds.h"
#include "platform/paths.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "storage/workspace_database_gate.h"
#include "support/json_reader.h"

namespace qv::pii {
namespace {

// A section's content, as the masker reads a resume: under its type, so that the content of a
// personal-information section counts as a contact object.
void learn_section(PiiMasker& masker, std::string_view type, const JsonValue& content) {
  const JsonValue section = {{"content", content}, {"type", type}};
  (void)mask_pii_json_if_enabled(masker, section);
}

void learn_profile(PiiMasker& masker, sqlite3* connection) {
  const auto stored = storage::query_optional_text(
      connection, "SELECT profile_json FROM workspace_metadata WHERE id = 1");
  if (!stored || !*stored) return;
  const auto profile = parse_json_text(**stored);
  if (!profile || !profile->is_object()) return;
  const auto basics = profile->find("basics");
  if (basics != profile->end()) learn_section(masker, kPersonalInfoSectionType, *basics);
}

// The personal information of every stored resume, whichever resume a request names: a request
// that sends one section's text (a translation, a grammar check) names none, and the values
// the owner keeps in any resume are theirs in every other one.
void learn_documents(PiiMasker& masker, sqlite3* connection) {
  auto statement = storage::prepare(connection,
                                    "SELECT content_json FROM document_sections "
                                    "WHERE section_type = 'personal_info' ORDER BY rowid");
  if (!statement) return;
  while (sqlite3_step(statement->get()) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement->get(), 0));
    if (text == nullptr) continue;
    const auto content = parse_json_text(text);
    if (content) learn_section(masker, kPersonalInfoSectionType, *content);
  }
}

}  // namespace

void learn_stored_pii(PiiMasker& masker) {
  if (!masker.enabled) return;
  const auto paths = platform::resolve_workspace_database_paths();
  std::error_code error;
  // A workspace without a database holds nothing yet; opening it would create one.
  if (!paths || !std::filesystem::is_regular_file(paths->database, error)) return;
  // Read only, without the opener's schema work and metadata stamp, which a request that only
  // reads need not pay for; a database the schema of this build cannot read teaches nothing.
  storage::WorkspaceDatabaseShare share = storage::share_workspace_database();
  auto connection =
      storage::open_sqlite(paths->database.native(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!connection) return;
  connection->get_deleter().hold = std::move(share);
  sqlite3_busy_timeout(connection->get(), storage::kBusyTimeoutMs);
  learn_profile(masker, connection->get());
  learn_documents(masker, connection->get());
}

}  // namespace qv::pii
