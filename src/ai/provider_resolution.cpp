/*
 * Settles the provider, base address, model and key of a direct request.
 * `resolve_provider_request` loads the settings and fixes the provider id first, because the
 * configured address, the model and the vault key name are all looked up by that id. Overrides
 * replace the configured address and model, and the key is then read and checked against the
 * chosen address before anything is returned. The first failing step ends the resolution, so a
 * caller gets either a complete request or one failure.
 */
#include "ai/provider_resolution.h"

#include "ai/ai_messages.h"
#include "ai/provider_http.h"
#include "ai/provider_settings.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"
#include "workspace/vault_read.h"

namespace qv::ai {
namespace {

// The override trimmed when it is given and not blank.
std::optional<std::string> given(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string text = support::trimmed_unicode(*value);
  // Blank counts as absent: an override of "  " falls through to the configured value at the
  // `value_or` calls instead of becoming an empty address or model.
  if (text.empty()) return std::nullopt;
  return text;
}

// The result points into `settings`, so it is valid only while that document lives unchanged; null
// means the provider has no entry.
const workspace::ProviderRuntimeSettings* entry_of(
    const workspace::WorkspaceSettingsDocument& settings, std::string_view provider_id) {
  const auto found = settings.ai.provider_configs.find(std::string(provider_id));
  return found == settings.ai.provider_configs.end() ? nullptr : &found->second;
}

std::unexpected<std::string> unknown_provider(std::string_view trimmed_name) {
  return failure(fill_message(kProviderUnknownMessage, "provider", trimmed_name));
}

// The built-in id of `name` (see `normalize_provider_id`), or the unknown-provider failure.
Result<std::string> known_provider(std::string_view name) {
  if (auto id = normalize_provider_id(name)) return *id;
  return unknown_provider(support::trimmed_unicode(name));
}

// The settings' default provider, trimmed and used as stored, when it is one of the four in any
// letter case; else the unknown-provider failure.
Result<std::string> default_provider(const workspace::WorkspaceSettingsDocument& settings) {
  std::string stored = support::trimmed_unicode(settings.ai.default_provider);
  // Used as stored: a default written by hand in capitals keeps the key name it was saved under.
  if (normalize_provider_id(stored)) return stored;
  return unknown_provider(stored);
}

}  // namespace

std::optional<std::string> normalize_provider_id(std::string_view name) {
  std::string id = support::trimmed_unicode(name);
  if (id.empty()) return std::nullopt;
  for (char& c : id) {
    // Changes A to Z alone, independent of the locale: " Orca_Router " is trimmed, becomes
    // "orca_router" and is answered as "orcarouter".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (id == "openai" || id == "anthropic" || id == "gemini" || id == "orcarouter") return id;
  if (id == "orca-router" || id == "orca_router") return std::string("orcarouter");
  return std::nullopt;
}

Result<std::string> provider_id_or_default(const std::optional<std::string>& name,
                                           const workspace::WorkspaceSettingsDocument& settings) {
  if (name) {
    // A name that is not accepted falls back to the default here, whereas
    // `resolve_provider_request` fails on it.
    if (auto id = normalize_provider_id(*name)) return *id;
  }
  return default_provider(settings);
}

std::string configured_base_url(const workspace::WorkspaceSettingsDocument& settings,
                                std::string_view provider_id) {
  if (const auto* entry = entry_of(settings, provider_id)) {
    // An entry whose address is only whitespace counts as unset, so the built-in address is used.
    if (std::string value = support::trimmed_unicode(entry->base_url); !value.empty()) return value;
  }
  return default_provider_base_url(provider_id);
}

std::string configured_model(const workspace::WorkspaceSettingsDocument& settings,
                             std::string_view provider_id) {
  if (const auto* entry = entry_of(settings, provider_id)) {
    if (std::string value = support::trimmed_unicode(entry->model); !value.empty()) return value;
  }
  return default_provider_model(provider_id);
}

Status check_stored_key_address(std::string_view base_url, std::string_view configured,
                                std::string_view provider_id) {
  // Trimming comes first, since a space after the last "/" would hide that slash from the
  // stripping. An override ending in "/v1/ " thus matches a configured "/v1"; any other difference
  // in the text, even in letter case, fails.
  if (without_trailing_slashes(support::trimmed_unicode(base_url)) ==
      without_trailing_slashes(support::trimmed_unicode(configured))) {
    return {};
  }
  return failure(fill_message(kStoredKeyElsewhereMessage, "provider", provider_id));
}

Result<ResolvedProviderRequest> resolve_provider_request(
    const std::filesystem::path& workspace_root, const std::optional<std::string>& provider,
    const std::optional<std::string>& model, const std::optional<std::string>& base_url,
    platform::CredentialStore& store) {
  const auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
  ResolvedProviderRequest resolved;
  const auto named = given(provider);
  resolved.provider_id = QV_TRY(named ? known_provider(*named) : default_provider(settings));
  // Needed even when the caller overrides the address, because the stored key is tied to this one.
  const std::string configured = configured_base_url(settings, resolved.provider_id);
  resolved.base_url = given(base_url).value_or(configured);
  resolved.model = given(model).value_or(configured_model(settings, resolved.provider_id));

  const std::string key_name = provider_key_name(resolved.provider_id);
  const auto stored = QV_TRY(workspace::read_secret(workspace_root, key_name, store));
  // A missing key and a blank one end up the same: empty, and refused below.
  resolved.api_key = stored ? support::trimmed_unicode(*stored) : std::string();
  if (resolved.api_key.empty()) {
    return failure(
        fill_message(kNoApiKeyMessage, {{"provider", resolved.provider_id}, {"key", key_name}}));
  }
  // Both checks must pass before `resolved` leaves with the key in it. Without an override the
  // first compares the configured address with itself, so the second is what still judges an
  // address taken from the settings.
  QV_TRY_STATUS(check_stored_key_address(resolved.base_url, configured, resolved.provider_id));
  QV_TRY_STATUS(check_key_destination(resolved.base_url));
  return resolved;
}

}  // namespace qv::ai
