/*
 * Supplies the built-in address and model of each provider id and rewrites one provider's entry in
 * the workspace settings. `update_ai_provider_settings` finds the workspace root and passes on to
 * `update_provider_config`, which settles the id first and then makes all its changes in a single
 * callback. Address and model each go through `chosen_value`, with the built-in values as the last
 * resort.
 */
#include "ai/provider_settings.h"

#include "ai/ai_messages.h"
#include "platform/paths.h"
#include "support/provider_defaults.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"
#include "workspace/vault_keys.h"

namespace qv::ai {
namespace {

// The first of: empty when cleared, the input, the current entry's value, the built-in one.
std::string chosen_value(bool cleared, std::string_view input, const std::string* current,
                         std::string built_in) {
  // Clearing wins even over a new input. The empty value is stored, and `configured_base_url` and
  // `configured_model` read it as unset.
  if (cleared) return {};
  if (std::string value = support::trimmed_unicode(input); !value.empty()) return value;
  // With input " " and a current "m1" the result is "m1"; without a current entry it is the
  // built-in value.
  if (current != nullptr) {
    if (std::string value = support::trimmed_unicode(*current); !value.empty()) return value;
  }
  return built_in;
}

}  // namespace

std::string default_provider_base_url(std::string_view provider_id) {
  if (provider_id == "anthropic") return std::string(kAnthropicDefaultBaseUrl);
  if (provider_id == "gemini") return std::string(kGeminiDefaultBaseUrl);
  if (provider_id == "orcarouter") return std::string(kOrcaRouterDefaultBaseUrl);
  return std::string(kOpenAiDefaultBaseUrl);
}

std::string default_provider_model(std::string_view provider_id) {
  if (provider_id == "anthropic") return std::string(kAnthropicDefaultModel);
  if (provider_id == "gemini") return std::string(kGeminiDefaultModel);
  if (provider_id == "orcarouter") return std::string(kOrcaRouterDefaultModel);
  return std::string(kOpenAiDefaultModel);
}

std::string provider_key_name(std::string_view provider_id) {
  // Saved keys are found by this exact text, so a change of the format would leave existing ones
  // unreachable.
  return "provider." + std::string(provider_id) + ".api_key";
}

Result<workspace::WorkspaceSettingsDocument> update_provider_config(
    const std::filesystem::path& workspace_root, const ProviderConfigUpdateInput& input) {
  // The canonical id, not the name as typed, becomes the map key and the default provider, so
  // accepted spellings of one provider share one entry.
  const std::optional<std::string> id = workspace::canonical_provider_id(input.provider);
  if (!id) {
    return failure(fill_message(kUnsupportedProviderMessage, "provider",
                                support::trimmed_unicode(input.provider)));
  }
  const bool clear_base_url = input.clear_base_url.value_or(false);
  const bool clear_model = input.clear_model.value_or(false);
  return workspace::modify_workspace_settings(
      workspace_root, [&](workspace::WorkspaceSettingsDocument& document) {
        auto& configs = document.ai.provider_configs;
        if (clear_base_url && clear_model) {
          // With both fields cleared nothing is left to store, so the entry goes, along with any
          // address or model given in the same input.
          configs.erase(*id);
        } else {
          const auto current = configs.find(*id);
          const bool has_entry = current != configs.end();
          workspace::ProviderRuntimeSettings entry;
          // The new entry is built apart and assigned last, because `current` points at the old
          // values that both fields may still need.
          entry.base_url = chosen_value(clear_base_url, input.base_url,
                                        has_entry ? &current->second.base_url : nullptr,
                                        default_provider_base_url(*id));
          entry.model = chosen_value(clear_model, input.model,
                                     has_entry ? &current->second.model : nullptr,
                                     default_provider_model(*id));
          configs[*id] = std::move(entry);
        }
        // Independent of the branch above: a provider whose entry was just erased can still become
        // the default.
        if (input.set_as_default) document.ai.default_provider = *id;
        if (input.resume_import_vision_model) {
          std::string vision = support::trimmed_unicode(*input.resume_import_vision_model);
          // Three cases: an absent input leaves the stored model alone, a blank one removes it,
          // and any other text replaces it.
          document.ai.resume_import_vision_model =
              vision.empty() ? std::nullopt : std::optional<std::string>(std::move(vision));
        }
        return Status{};
      });
}

Result<workspace::WorkspaceSettingsDocument> update_ai_provider_settings(
    const ProviderConfigUpdateInput& input, platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  return update_provider_config(root, input);
}

}  // namespace qv::ai
