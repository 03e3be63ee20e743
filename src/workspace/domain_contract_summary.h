// The domain contract summary: a fixed description of the workspace's data contract (model,
// resume section types, default theme and settings, the legacy migration envelope template),
// built from constants on every call. Reads nothing and cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/json_enum.h"
#include "support/json_writer.h"

namespace qv::workspace {

// With one enumerator the model is a constant for now; a second one also needs a row in its
// describe_enum table.
enum class WorkspaceModel { kSingleWorkspace };

// The JSON names come from the describe_enum table below, not from these numeric values, so
// reordering the enumerators does not change the text.
enum class ContractSectionType {
  kPersonalInfo,
  kQrCodes,
  kSummary,
  kWorkExperience,
  kEducation,
  kSkills,
  kProjects,
  kCertifications,
  kLanguages,
  kCustom,
  kGithub,
};

// Both the struct default and the built summary use kOneInch; kCircle is the other value the
// contract can express.
enum class AvatarStyle { kCircle, kOneInch };
enum class ContractProvider { kOpenAi, kAnthropic, kGemini, kOrcaRouter };
enum class ContractSourceKind { kSqlite, kSecureSettings, kWindowState };
// The built template uses only kPending; the other values name states that a template with no
// import behind it does not reach.
enum class MigrationTemplateStatus { kPending, kLegacySourcesDetected, kValidationFailed, kImported };
enum class CheckpointStatus { kPending, kPassed, kFailed, kSkipped };

// The std::type_identity argument carries no data and only selects the overload for a type.
// Argument-dependent lookup finds it through the enum's namespace, so the function has to stay in
// the same namespace as the enum.
constexpr std::array<JsonEnumVariant<WorkspaceModel>, 1> describe_enum(
    std::type_identity<WorkspaceModel>) {
  return {{{"single_workspace", WorkspaceModel::kSingleWorkspace}}};
}

// The size is written by hand. An extra row without raising 11 fails to compile, but raising it
// without adding a row compiles and leaves a blank last entry.
constexpr std::array<JsonEnumVariant<ContractSectionType>, 11> describe_enum(
    std::type_identity<ContractSectionType>) {
  using enum ContractSectionType;
  return {{{"personal_info", kPersonalInfo},
           {"qr_codes", kQrCodes},
           {"summary", kSummary},
           {"work_experience", kWorkExperience},
           {"education", kEducation},
           {"skills", kSkills},
           {"projects", kProjects},
           {"certifications", kCertifications},
           {"languages", kLanguages},
           {"custom", kCustom},
           {"github", kGithub}}};
}

constexpr std::array<JsonEnumVariant<AvatarStyle>, 2> describe_enum(
    std::type_identity<AvatarStyle>) {
  return {{{"circle", AvatarStyle::kCircle}, {"one_inch", AvatarStyle::kOneInch}}};
}

// These names are separate from the secret names in the summary: changing "openai" here would not
// change "provider.openai.api_key" there.
constexpr std::array<JsonEnumVariant<ContractProvider>, 4> describe_enum(
    std::type_identity<ContractProvider>) {
  using enum ContractProvider;
  return {{{"openai", kOpenAi},
           {"anthropic", kAnthropic},
           {"gemini", kGemini},
           {"orcarouter", kOrcaRouter}}};
}

constexpr std::array<JsonEnumVariant<ContractSourceKind>, 3> describe_enum(
    std::type_identity<ContractSourceKind>) {
  using enum ContractSourceKind;
  return {{{"sqlite", kSqlite}, {"secure_settings", kSecureSettings}, {"window_state", kWindowState}}};
}

constexpr std::array<JsonEnumVariant<MigrationTemplateStatus>, 4> describe_enum(
    std::type_identity<MigrationTemplateStatus>) {
  using enum MigrationTemplateStatus;
  return {{{"pending", kPending},
           {"legacy_sources_detected", kLegacySourcesDetected},
           {"validation_failed", kValidationFailed},
           {"imported", kImported}}};
}

// Each row pairs text with its enumerator explicitly, so the rows need not follow the enum's
// order.
constexpr std::array<JsonEnumVariant<CheckpointStatus>, 4> describe_enum(
    std::type_identity<CheckpointStatus>) {
  using enum CheckpointStatus;
  return {{{"pending", kPending}, {"passed", kPassed}, {"failed", kFailed}, {"skipped", kSkipped}}};
}

// Unsigned, so a negative margin cannot be expressed; the built summary sets all four sides to 24.
struct ContractMargin {
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;
  std::uint32_t left = 0;
};

struct ContractThemeDefaults {
  std::string primary_color;
  std::string accent_color;
  std::string font_family;
  // Text including the unit, such as "14px", unlike the numeric spacing fields.
  std::string font_size;
  double line_spacing = 0;
  ContractMargin margin;
  std::uint32_t section_spacing = 0;
  AvatarStyle avatar_style = AvatarStyle::kOneInch;
};

// The summary fills this by position, so reordering the string fields would silently shift values
// between them.
struct ContractProviderDefault {
  ContractProvider provider = ContractProvider::kOpenAi;
  std::string base_url;
  std::string model;
  // Holds the name of a secret, never the secret's value.
  std::string api_key_secret_key;
};

struct ContractExaPoolDefault {
  std::string base_url;
  std::string api_key_secret_key;
};

struct ContractAiDefaults {
  // Nothing checks that this provider appears in `providers`; whoever fills the struct keeps the
  // two in step.
  ContractProvider default_provider = ContractProvider::kOpenAi;
  std::vector<ContractProviderDefault> providers;
  ContractExaPoolDefault exa_pool;
};

struct ContractEditorDefaults {
  bool auto_save = true;
  // Milliseconds. The 0 is only the unfilled state; the built summary sets 500.
  std::uint32_t auto_save_interval_ms = 0;
};

struct ContractDefaultSettings {
  ContractAiDefaults ai;
  ContractEditorDefaults editor;
};

struct ContractLegacySource {
  ContractSourceKind kind = ContractSourceKind::kSqlite;
  std::string path;
  std::string storage_profile;
};

// Filled by position as name, required, status, notes, so a new field belongs at the end unless
// those rows change too.
struct MigrationCheckpoint {
  std::string name;
  bool required = true;
  CheckpointStatus status = CheckpointStatus::kPending;
  // Empty when there is nothing to explain, which differs from an empty note.
  std::optional<std::string> notes;
};

struct MigrationEnvelopeTemplate {
  ContractLegacySource source;
  std::uint32_t target_schema_version = 0;
  MigrationTemplateStatus status = MigrationTemplateStatus::kPending;
  std::vector<MigrationCheckpoint> checkpoints;
};

// A default-constructed summary has zero versions and empty lists, so it is not a usable contract
// until filled. Fields are declared in the order write_json emits them; a new one needs a line
// there too.
struct DomainContractSummary {
  std::uint32_t contract_version = 0;
  WorkspaceModel workspace_model = WorkspaceModel::kSingleWorkspace;
  std::vector<ContractSectionType> supported_section_types;
  ContractThemeDefaults default_theme;
  ContractDefaultSettings default_settings;
  MigrationEnvelopeTemplate migration_envelope_template;
};

DomainContractSummary get_domain_contract_summary();

// Members in declared order; write_compact_json gives the same bytes on every call.
void write_json(JsonWriter& out, const DomainContractSummary& summary);

}  // namespace qv::workspace
