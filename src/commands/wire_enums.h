// The enumerations that records carry as strings, each with its wire strings in declared order.
// Writing one (support/json_writer.h) writes its wire string; reading one by name
// (commands/record_reader.h) accepts exactly these strings. The legacy source kinds and import
// actions have a second, camelCase set of strings used only by the import contract, written
// through `write_camel_case`.
#pragma once

#include <array>
#include <string_view>
#include <type_traits>

#include "support/json_enum.h"
#include "support/json_writer.h"

namespace qv {

// ---- Workspace store ----

enum class WorkspaceDatabaseKind { missing, seed_only, user_data, unknown, damaged, unavailable };
// The pattern that the enumerations below follow: the table of wire strings is returned by an
// overload chosen by type alone. The `std::type_identity` argument is an empty tag, so a caller
// needs no value of the enumeration, and argument-dependent lookup finds the overload through the
// enumeration's own namespace. Each overload therefore has to stay in the same namespace as its
// enumeration.
constexpr std::array<JsonEnumVariant<WorkspaceDatabaseKind>, 6> describe_enum(
    std::type_identity<WorkspaceDatabaseKind>) {
  using enum WorkspaceDatabaseKind;
  // These strings are camelCase, unlike those of the other tables here: `seed_only` is written as
  // "seedOnly" and `user_data` as "userData".
  return {{{"missing", missing},
           {"seedOnly", seed_only},
           {"userData", user_data},
           {"unknown", unknown},
           {"damaged", damaged},
           {"unavailable", unavailable}}};
}

enum class VaultBackend { unconfigured, os_keyring, stronghold, file_fallback };
// The array size is counted by hand. A fifth row here would not compile, but a row left out would
// compile and leave a default entry at the end of the table.
constexpr std::array<JsonEnumVariant<VaultBackend>, 4> describe_enum(
    std::type_identity<VaultBackend>) {
  using enum VaultBackend;
  // The strings equal the enumerator names, yet nothing ties them together: renaming an enumerator
  // leaves the wire unchanged, while editing a string changes what is written and what can be read
  // back.
  return {{{"unconfigured", unconfigured},
           {"os_keyring", os_keyring},
           {"stronghold", stronghold},
           {"file_fallback", file_fallback}}};
}

// `ready` comes first and so has the value zero: a value-initialised status says ready, not
// degraded, until something sets it.
enum class VaultHealthStatus { ready, needs_configuration, degraded };
constexpr std::array<JsonEnumVariant<VaultHealthStatus>, 3> describe_enum(
    std::type_identity<VaultHealthStatus>) {
  using enum VaultHealthStatus;
  return {{{"ready", ready}, {"needs_configuration", needs_configuration}, {"degraded", degraded}}};
}

enum class VaultValueEncoding { utf8_plaintext, legacy_safe_storage_base64 };
constexpr std::array<JsonEnumVariant<VaultValueEncoding>, 2> describe_enum(
    std::type_identity<VaultValueEncoding>) {
  using enum VaultValueEncoding;
  // Reading accepts the whole string only, so "utf8" or "base64" alone names no encoding.
  return {{{"utf8_plaintext", utf8_plaintext},
           {"legacy_safe_storage_base64", legacy_safe_storage_base64}}};
}

// ---- Domain contract summary ----

enum class WorkspaceModel { single_workspace };
// With a single value the table still has one row, so this type is written and read like the
// others, and any string but "single_workspace" is refused.
constexpr std::array<JsonEnumVariant<WorkspaceModel>, 1> describe_enum(
    std::type_identity<WorkspaceModel>) {
  using enum WorkspaceModel;
  // The three brace levels are the `std::array`, the plain array inside it and one entry; they are
  // needed even for a single row.
  return {{{"single_workspace", single_workspace}}};
}

enum class ContractSectionType {
  personal_info,
  qr_codes,
  summary,
  work_experience,
  education,
  skills,
  projects,
  certifications,
  languages,
  custom,
  github
};
// A new section type takes three edits that must agree: the enumerator, its row in the table and
// the count, which would go from 11 to 12.
constexpr std::array<JsonEnumVariant<ContractSectionType>, 11> describe_enum(
    std::type_identity<ContractSectionType>) {
  using enum ContractSectionType;
  return {{{"personal_info", personal_info},
           {"qr_codes", qr_codes},
           {"summary", summary},
           {"work_experience", work_experience},
           {"education", education},
           {"skills", skills},
           {"projects", projects},
           {"certifications", certifications},
           {"languages", languages},
           {"custom", custom},
           {"github", github}}};
}

enum class AvatarStyle { circle, one_inch };
constexpr std::array<JsonEnumVariant<AvatarStyle>, 2> describe_enum(
    std::type_identity<AvatarStyle>) {
  using enum AvatarStyle;
  // `using enum` inside the body lets the rows use short names such as `circle` without spilling
  // them into the namespace, where names like `custom` or `error` could clash.
  return {{{"circle", circle}, {"one_inch", one_inch}}};
}

enum class ContractProvider { openai, anthropic, gemini, orcarouter };
constexpr std::array<JsonEnumVariant<ContractProvider>, 4> describe_enum(
    std::type_identity<ContractProvider>) {
  using enum ContractProvider;
  // Provider strings are lower case without separators, so "OpenAI" would not be read as `openai`.
  return {{{"openai", openai},
           {"anthropic", anthropic},
           {"gemini", gemini},
           {"orcarouter", orcarouter}}};
}

enum class MigrationTemplateStatus {
  pending,
  legacy_sources_detected,
  validation_failed,
  imported
};
// Only "pending" is shared with the checkpoint table below; a failure is "validation_failed" here
// and plain "failed" there.
constexpr std::array<JsonEnumVariant<MigrationTemplateStatus>, 4> describe_enum(
    std::type_identity<MigrationTemplateStatus>) {
  using enum MigrationTemplateStatus;
  return {{{"pending", pending},
           {"legacy_sources_detected", legacy_sources_detected},
           {"validation_failed", validation_failed},
           {"imported", imported}}};
}

// The string alone does not say which type it belongs to: "pending", "failed" and "skipped" appear
// in other tables too, so a reader must know the field's type first.
enum class CheckpointStatus { pending, passed, failed, skipped };
constexpr std::array<JsonEnumVariant<CheckpointStatus>, 4> describe_enum(
    std::type_identity<CheckpointStatus>) {
  using enum CheckpointStatus;
  return {{{"pending", pending}, {"passed", passed}, {"failed", failed}, {"skipped", skipped}}};
}

// Not interchangeable with `LegacySourceKind`: the database is "sqlite" here and "sqlite_database"
// there, and this type has no local storage fallback. The other two strings are the same in both.
enum class ContractSourceKind { sqlite, secure_settings, window_state };
constexpr std::array<JsonEnumVariant<ContractSourceKind>, 3> describe_enum(
    std::type_identity<ContractSourceKind>) {
  using enum ContractSourceKind;
  return {
      {{"sqlite", sqlite}, {"secure_settings", secure_settings}, {"window_state", window_state}}};
}

// ---- Platform account and AI assistance ----

enum class IdentitySource { current, legacy };
constexpr std::array<JsonEnumVariant<IdentitySource>, 2> describe_enum(
    std::type_identity<IdentitySource>) {
  using enum IdentitySource;
  // `current` is the zero value, so a value-initialised source counts as current, not legacy.
  return {{{"current", current}, {"legacy", legacy}}};
}

enum class AiStreamEventKind { started, delta, delta_thinking, completed, error, tool };
constexpr std::array<JsonEnumVariant<AiStreamEventKind>, 6> describe_enum(
    std::type_identity<AiStreamEventKind>) {
  using enum AiStreamEventKind;
  // The two-word kind keeps its underscore, "delta_thinking", while the tool call states below use
  // hyphens.
  return {{{"started", started},
           {"delta", delta},
           {"delta_thinking", delta_thinking},
           {"completed", completed},
           {"error", error},
           {"tool", tool}}};
}

enum class AiToolCallState { input_streaming, output_available, output_error };
constexpr std::array<JsonEnumVariant<AiToolCallState>, 3> describe_enum(
    std::type_identity<AiToolCallState>) {
  using enum AiToolCallState;
  // Hyphens replace the underscores here, as in "input-streaming" for `input_streaming`, so these
  // strings cannot be derived from the enumerator names.
  return {{{"input-streaming", input_streaming},
           {"output-available", output_available},
           {"output-error", output_error}}};
}

// ---- Legacy workspace import ----

enum class LegacySourceKind {
  sqlite_database,
  secure_settings,
  window_state,
  local_storage_fallback
};
// These snake_case strings are the ones used for ordinary writing and for reading. A new kind
// needs a row here and also a case in `camel_case_wire_string`, or the import contract would get
// an empty string for it.
constexpr std::array<JsonEnumVariant<LegacySourceKind>, 4> describe_enum(
    std::type_identity<LegacySourceKind>) {
  using enum LegacySourceKind;
  return {{{"sqlite_database", sqlite_database},
           {"secure_settings", secure_settings},
           {"window_state", window_state},
           {"local_storage_fallback", local_storage_fallback}}};
}

enum class ImporterStagingAction { copy, skip_missing, ignore_unsupported };
constexpr std::array<JsonEnumVariant<ImporterStagingAction>, 3> describe_enum(
    std::type_identity<ImporterStagingAction>) {
  using enum ImporterStagingAction;
  // The action is "copy", whereas the staged file status further down is "copied"; neither type
  // reads the other's string.
  return {
      {{"copy", copy}, {"skip_missing", skip_missing}, {"ignore_unsupported", ignore_unsupported}}};
}

// Declared from the most to the least severe, so `blocking` compares as less than `info`; sorting
// upwards puts blocking issues first.
enum class ImporterIssueSeverity { blocking, warning, info };
constexpr std::array<JsonEnumVariant<ImporterIssueSeverity>, 3> describe_enum(
    std::type_identity<ImporterIssueSeverity>) {
  using enum ImporterIssueSeverity;
  return {{{"blocking", blocking}, {"warning", warning}, {"info", info}}};
}

enum class LegacyImportAction {
  import_as_is,
  import_with_transform,
  merge_into_workspace,
  drop_with_audit
};
// As with the source kinds, each action has two spellings: `import_as_is` is "import_as_is"
// through this table and "importAsIs" through `write_camel_case`.
constexpr std::array<JsonEnumVariant<LegacyImportAction>, 4> describe_enum(
    std::type_identity<LegacyImportAction>) {
  using enum LegacyImportAction;
  return {{{"import_as_is", import_as_is},
           {"import_with_transform", import_with_transform},
           {"merge_into_workspace", merge_into_workspace},
           {"drop_with_audit", drop_with_audit}}};
}

enum class ImporterRollbackStrategy {
  staging_cleanup_only,
  transaction_rollback_and_backup_restore
};
constexpr std::array<JsonEnumVariant<ImporterRollbackStrategy>, 2> describe_enum(
    std::type_identity<ImporterRollbackStrategy>) {
  using enum ImporterRollbackStrategy;
  // The long string is matched in full, so a shortened form would not be read back.
  return {{{"staging_cleanup_only", staging_cleanup_only},
           {"transaction_rollback_and_backup_restore", transaction_rollback_and_backup_restore}}};
}

enum class ImporterReadinessState { planned, dry_run_failed, ready_for_execution };
// `planned` is the zero value, so a value-initialised state does not claim readiness;
// `ready_for_execution` has to be set.
constexpr std::array<JsonEnumVariant<ImporterReadinessState>, 3> describe_enum(
    std::type_identity<ImporterReadinessState>) {
  using enum ImporterReadinessState;
  return {{{"planned", planned},
           {"dry_run_failed", dry_run_failed},
           {"ready_for_execution", ready_for_execution}}};
}

// `success` is the zero value, so a state that can fail must be set explicitly.
enum class ImporterStagingState { success, partial, failed };
constexpr std::array<JsonEnumVariant<ImporterStagingState>, 3> describe_enum(
    std::type_identity<ImporterStagingState>) {
  using enum ImporterStagingState;
  return {{{"success", success}, {"partial", partial}, {"failed", failed}}};
}

enum class ImporterAuditWriteStatus { written, skipped, failed };
constexpr std::array<JsonEnumVariant<ImporterAuditWriteStatus>, 3> describe_enum(
    std::type_identity<ImporterAuditWriteStatus>) {
  using enum ImporterAuditWriteStatus;
  return {{{"written", written}, {"skipped", skipped}, {"failed", failed}}};
}

// Unlike staging, a migration has no partial outcome, and "partial" is refused when this type is
// read.
enum class ImporterMigrationState { success, failed };
constexpr std::array<JsonEnumVariant<ImporterMigrationState>, 2> describe_enum(
    std::type_identity<ImporterMigrationState>) {
  using enum ImporterMigrationState;
  return {{{"success", success}, {"failed", failed}}};
}

enum class ImporterStagedFileStatus { copied, missing, error };
constexpr std::array<JsonEnumVariant<ImporterStagedFileStatus>, 3> describe_enum(
    std::type_identity<ImporterStagedFileStatus>) {
  using enum ImporterStagedFileStatus;
  // "missing" and "error" also occur in other tables; the tag type keeps the overloads apart.
  return {{{"copied", copied}, {"missing", missing}, {"error", error}}};
}

// The import contract's camelCase strings: "sqliteDatabase", "importAsIs", ...
std::string_view camel_case_wire_string(LegacySourceKind kind);
// Returns an empty view for a value outside the enumerators; the strings are literals, so the view
// stays valid.
std::string_view camel_case_wire_string(LegacyImportAction action);

// The constraint admits just the two types that have a camelCase overload; with any other
// enumeration the call does not compile.
template <typename E>
requires std::is_same_v<E, LegacySourceKind> || std::is_same_v<E, LegacyImportAction>
void write_camel_case(JsonWriter& out, E value) { out.write_string(camel_case_wire_string(value)); }

}  // namespace qv
