#include "pii/pii_stored_values.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "pii/pii_member_kinds.h"
#include "storage/documents/document_commands.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "storage/workspace_database_gate.h"
#include "support/json_reader.h"
#include "platform/paths.h"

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

void learn_document(PiiMasker& masker, sqlite3* connection, const std::string& document_id) {
  const auto record = documents::read_document_snapshot(connection, document_id);
  if (!record || !*record) return;
  for (const documents::DocumentSectionRecord& section : (*record)->sections) {
    const auto content = parse_json_text(section.content_json);
    if (content) learn_section(masker, section.section_type, *content);
  }
}

}  // namespace

void learn_stored_pii(PiiMasker& masker, const std::vector<std::string>& document_ids) {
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
  for (const std::string& document_id : document_ids) {
    learn_document(masker, connection->get(), document_id);
  }
}

}  // namespace qv::pii
