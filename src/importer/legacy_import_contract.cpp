/*
 * Builds one hard-coded record of migration decisions and serializes it as JSON.
 * get_legacy_import_contract fills the record from literals, and write_json turns such a record
 * into an object, passing its enum values through the camel_case_name overloads. The notes
 * describe the migration in words only and nothing here acts on them, so a change in how the
 * importer treats a table has to be repeated here by hand.
 */
#include "importer/legacy_import_contract.h"

#include <string_view>

namespace qv::importer {
namespace {

std::string_view camel_case_name(LegacySourceKind kind) {
  switch (kind) {
    case LegacySourceKind::kSqliteDatabase:
      return "sqliteDatabase";
    case LegacySourceKind::kSecureSettings:
      return "secureSettings";
    case LegacySourceKind::kWindowState:
      return "windowState";
    case LegacySourceKind::kLocalStorageFallback:
      return "localStorageFallback";
  }
  // Reached only by a value outside the four cases above, such as a cast integer; the name is then
  // an empty view.
  return {};
}

std::string_view camel_case_name(LegacyImportAction action) {
  switch (action) {
    case LegacyImportAction::kImportAsIs:
      return "importAsIs";
    case LegacyImportAction::kImportWithTransform:
      return "importWithTransform";
    case LegacyImportAction::kMergeIntoWorkspace:
      return "mergeIntoWorkspace";
    case LegacyImportAction::kDropWithAudit:
      return "dropWithAudit";
  }
  return {};
}

}  // namespace

Result<LegacyImportContract> get_legacy_import_contract() {
  using enum LegacySourceKind;
  using enum LegacyImportAction;
  // Shared by both analysis mappings. A string_view does not convert implicitly to the std::string
  // notes field, hence the explicit std::string at each use.
  constexpr std::string_view kAnalysisNotes = "Preserve result payload and score fields.";
  // The initializers are positional: within a mapping they are source, target, action, notes.
  // Three of the four are strings, so a swapped source and target would still compile.
  return LegacyImportContract{
      {kSecureSettings, kSqliteDatabase, kLocalStorageFallback, kWindowState},
      {{"users", "workspace metadata", kMergeIntoWorkspace,
        "Single-workspace migration; user identity is not retained at runtime."},
       {"auth_accounts", "migration audit", kDropWithAudit,
        "Desktop runtime does not preserve OAuth account sessions."},
       {"resumes", "documents", kImportWithTransform,
        "Drop share fields and normalize optional target fields."},
       {"resume_sections", "document_sections", kImportWithTransform,
        "Repair malformed content JSON to empty object and emit warning."},
       {"chat_sessions", "ai_chat_sessions", kImportAsIs, "Relink sessions to migrated document IDs."},
       {"chat_messages", "ai_chat_messages", kImportAsIs, "Preserve role/content/metadata payloads."},
       {"resume_shares", "none", kDropWithAudit,
        "Public share surface is removed in desktop-first scope."},
       {"jd_analyses", "ai_analysis_records(type=jd)", kImportWithTransform,
        std::string(kAnalysisNotes)},
       {"grammar_checks", "ai_analysis_records(type=grammar)", kImportWithTransform,
        std::string(kAnalysisNotes)}},
      {"online share tokens", "public share views", "request fingerprint runtime identity",
       "oauth session runtime records"}};
}

void write_json(JsonWriter& out, const LegacyImportContract& contract) {
  JsonObjectWriter object(out);
  object.member_with("sourcePriority", [&](JsonWriter& inner) {
    inner.begin_array();
    for (LegacySourceKind kind : contract.source_priority) inner.write_string(camel_case_name(kind));
    inner.end_array();
  });
  object.member_with("tableMappings", [&](JsonWriter& inner) {
    inner.begin_array();
    for (const LegacyTableMapping& mapping : contract.table_mappings) {
      // One writer per mapping, scoped to the loop body, so it is destroyed before the next entry
      // starts or the array ends.
      JsonObjectWriter entry(inner);
      entry.member("source", mapping.source);
      entry.member("target", mapping.target);
      entry.member("action", camel_case_name(mapping.action));
      entry.member("notes", mapping.notes);
    }
    inner.end_array();
  });
  object.member("droppedSurfaces", contract.dropped_surfaces);
}

}  // namespace qv::importer
