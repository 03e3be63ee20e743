/*
 * Maps legacy source kinds and import actions to the import contract's camelCase strings, with one
 * overload per type for `write_camel_case` to choose from.
 */
#include "commands/wire_enums.h"

namespace qv {

std::string_view camel_case_wire_string(LegacySourceKind kind) {
  switch (kind) {
    case LegacySourceKind::sqlite_database:
      return "sqliteDatabase";
    case LegacySourceKind::secure_settings:
      return "secureSettings";
    case LegacySourceKind::window_state:
      return "windowState";
    case LegacySourceKind::local_storage_fallback:
      return "localStorageFallback";
  }
  // Reached only by a value outside the enumerators. A new enumerator without its own case would
  // also end here and be written as an empty string.
  return {};
}

std::string_view camel_case_wire_string(LegacyImportAction action) {
  switch (action) {
    case LegacyImportAction::import_as_is:
      return "importAsIs";
    case LegacyImportAction::import_with_transform:
      return "importWithTransform";
    case LegacyImportAction::merge_into_workspace:
      return "mergeIntoWorkspace";
    case LegacyImportAction::drop_with_audit:
      return "dropWithAudit";
  }
  return {};
}

}  // namespace qv
