/*
 * Builds the contract description from fixed values and turns such a description into JSON. The
 * two halves meet in the DomainContractSummary struct: one function fills it, and write_json walks
 * it from the top, handing nested parts to helpers that each write one object. Member order in the
 * output follows the order of the calls, and list order follows the vectors. Nothing links struct
 * fields to output automatically, so a new field reaches the JSON only when a writer line names
 * it.
 */
#include "workspace/domain_contract_summary.h"

#include "support/provider_defaults.h"

namespace qv::workspace {
namespace {

// The object has no explicit end call, unlike the arrays below: it is closed when `object` leaves
// scope, so nothing else may be written to `out` while it lives.
void write_margin(JsonWriter& out, const ContractMargin& margin) {
  JsonObjectWriter object(out);
  object.member("top", margin.top);
  object.member("right", margin.right);
  object.member("bottom", margin.bottom);
  object.member("left", margin.left);
}

void write_theme(JsonWriter& out, const ContractThemeDefaults& theme) {
  JsonObjectWriter object(out);
  object.member("primaryColor", theme.primary_color);
  object.member("accentColor", theme.accent_color);
  object.member("fontFamily", theme.font_family);
  object.member("fontSize", theme.font_size);
  object.member("lineSpacing", theme.line_spacing);
  // The nested object is written in place, between lineSpacing and sectionSpacing; write_margin's
  // own object closes on return, before the outer one continues.
  object.member_with("margin", [&](JsonWriter& inner) { write_margin(inner, theme.margin); });
  object.member("sectionSpacing", theme.section_spacing);
  object.member("avatarStyle", theme.avatar_style);
}

void write_provider(JsonWriter& out, const ContractProviderDefault& provider) {
  JsonObjectWriter object(out);
  object.member("provider", provider.provider);
  object.member("baseUrl", provider.base_url);
  object.member("model", provider.model);
  // This is the name of a secret, such as "provider.openai.api_key", not the key itself, so the
  // JSON carries no credentials.
  object.member("apiKeySecretKey", provider.api_key_secret_key);
}

void write_ai(JsonWriter& out, const ContractAiDefaults& ai) {
  JsonObjectWriter object(out);
  object.member("defaultProvider", ai.default_provider);
  // Arrays need a matching begin and end; with no providers the loop is skipped and an empty array
  // is still written.
  object.member_with("providers", [&](JsonWriter& inner) {
    inner.begin_array();
    for (const ContractProviderDefault& provider : ai.providers) write_provider(inner, provider);
    inner.end_array();
  });
  // Written beside the provider list instead of in it, because this entry has no ContractProvider
  // value and no model.
  object.member_with("exaPool", [&](JsonWriter& inner) {
    JsonObjectWriter exa_pool(inner);
    exa_pool.member("baseUrl", ai.exa_pool.base_url);
    exa_pool.member("apiKeySecretKey", ai.exa_pool.api_key_secret_key);
  });
}

void write_settings(JsonWriter& out, const ContractDefaultSettings& settings) {
  JsonObjectWriter object(out);
  object.member_with("ai", [&](JsonWriter& inner) { write_ai(inner, settings.ai); });
  object.member_with("editor", [&](JsonWriter& inner) {
    JsonObjectWriter editor(inner);
    editor.member("autoSave", settings.editor.auto_save);
    editor.member("autoSaveIntervalMs", settings.editor.auto_save_interval_ms);
  });
}

void write_checkpoint(JsonWriter& out, const MigrationCheckpoint& checkpoint) {
  JsonObjectWriter object(out);
  object.member("name", checkpoint.name);
  object.member("required", checkpoint.required);
  object.member("status", checkpoint.status);
  // Notes are optional; of the four checkpoints built below, only secure-settings-import has one.
  object.member("notes", checkpoint.notes);
}

void write_envelope(JsonWriter& out, const MigrationEnvelopeTemplate& envelope) {
  JsonObjectWriter object(out);
  // The scope of the callback closes the source object before targetSchemaVersion is added to the
  // envelope.
  object.member_with("source", [&](JsonWriter& inner) {
    JsonObjectWriter source(inner);
    source.member("kind", envelope.source.kind);
    source.member("path", envelope.source.path);
    source.member("storageProfile", envelope.source.storage_profile);
  });
  object.member("targetSchemaVersion", envelope.target_schema_version);
  object.member("status", envelope.status);
  object.member_with("checkpoints", [&](JsonWriter& inner) {
    inner.begin_array();
    // Checkpoints come out in vector order, so source-discovery is first and
    // secure-settings-import last.
    for (const MigrationCheckpoint& checkpoint : envelope.checkpoints) {
      write_checkpoint(inner, checkpoint);
    }
    inner.end_array();
  });
}

}  // namespace

void write_json(JsonWriter& out, const DomainContractSummary& summary) {
  JsonObjectWriter object(out);
  object.member("contractVersion", summary.contract_version);
  object.member("workspaceModel", summary.workspace_model);
  object.member("supportedSectionTypes", summary.supported_section_types);
  object.member_with("defaultTheme",
                     [&](JsonWriter& inner) { write_theme(inner, summary.default_theme); });
  object.member_with("defaultSettings",
                     [&](JsonWriter& inner) { write_settings(inner, summary.default_settings); });
  object.member_with("migrationEnvelopeTemplate", [&](JsonWriter& inner) {
    write_envelope(inner, summary.migration_envelope_template);
  });
}

Result<DomainContractSummary> get_domain_contract_summary() {
  DomainContractSummary summary;
  // Separate from the envelope's target_schema_version: both are 1 here, but neither is derived
  // from the other, so raising one leaves the other as it is.
  summary.contract_version = 1;
  summary.workspace_model = WorkspaceModel::kSingleWorkspace;
  // Lists all eleven enumerators by hand, in the order the JSON shows them. A new enumerator is
  // not picked up by itself; it has to be added here as well.
  summary.supported_section_types = {
      ContractSectionType::kPersonalInfo, ContractSectionType::kQrCodes,
      ContractSectionType::kSummary,      ContractSectionType::kWorkExperience,
      ContractSectionType::kEducation,    ContractSectionType::kSkills,
      ContractSectionType::kProjects,     ContractSectionType::kCertifications,
      ContractSectionType::kLanguages,    ContractSectionType::kCustom,
      ContractSectionType::kGithub,
  };
  // Designated initializers must follow the field order of the struct, so moving fields in the
  // header stops this from compiling. The font size is text with its unit, while margins and
  // section spacing are bare whole numbers.
  summary.default_theme = {
      .primary_color = "#111827",
      .accent_color = "#2563eb",
      .font_family = "Inter",
      .font_size = "14px",
      .line_spacing = 1.6,
      .margin = {.top = 24, .right = 24, .bottom = 24, .left = 24},
      .section_spacing = 16,
      .avatar_style = AvatarStyle::kOneInch,
  };
  // The provider rows are positional: provider, base URL, model, secret name. The last three are
  // all strings, so swapping two of them would still compile and put the wrong text in the output.
  // The default provider, kOpenAi, has its own row in the list.
  summary.default_settings.ai = {
      .default_provider = ContractProvider::kOpenAi,
      .providers =
          {
              {ContractProvider::kOpenAi, std::string(kOpenAiDefaultBaseUrl),
               std::string(kOpenAiDefaultModel), "provider.openai.api_key"},
              {ContractProvider::kAnthropic, std::string(kAnthropicDefaultBaseUrl),
               std::string(kAnthropicDefaultModel), "provider.anthropic.api_key"},
              {ContractProvider::kGemini, std::string(kGeminiDefaultBaseUrl),
               std::string(kGeminiDefaultModel), "provider.gemini.api_key"},
              {ContractProvider::kOrcaRouter, std::string(kOrcaRouterDefaultBaseUrl),
               std::string(kOrcaRouterDefaultModel), "provider.orcarouter.api_key"},
          },
      .exa_pool = {.base_url = "", .api_key_secret_key = "provider.exa_pool.api_key"},
  };
  // Replaces the struct's interval of 0 with 500 ms, so two saves a second at most if the interval
  // is kept.
  summary.default_settings.editor = {.auto_save = true, .auto_save_interval_ms = 500};
  // Filled member by member: assigning one braced temporary makes g++ 12 at -O3 warn that the
  // temporary's strings may be read uninitialized, which they cannot.
  auto& envelope = summary.migration_envelope_template;
  // The path is plain text; no file is looked up, so the envelope reads the same whether or not
  // such a database exists.
  envelope.source = {.kind = ContractSourceKind::kSqlite,
                     .path = "workspace/imports/legacy/brisel.db",
                     .storage_profile = "electron-next-local"};
  envelope.target_schema_version = 1;
  envelope.status = MigrationTemplateStatus::kPending;
  // Positional rows of name, required, status and notes. The first three are required and the last
  // is optional, which its note explains. All start as pending because this is a template and no
  // step has run.
  envelope.checkpoints = {
      {"source-discovery", true, CheckpointStatus::kPending, std::nullopt},
      {"schema-validation", true, CheckpointStatus::kPending, std::nullopt},
      {"content-import", true, CheckpointStatus::kPending, std::nullopt},
      {"secure-settings-import", false, CheckpointStatus::kPending,
       "Skipped when no secure settings store is detected."},
  };
  return summary;
}

}  // namespace qv::workspace
