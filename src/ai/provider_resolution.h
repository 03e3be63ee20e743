// Which provider, address, model and key one direct-provider request uses: the caller's
// overrides, then the provider's settings entry, then the built-in values; the key always from
// the vault. Nothing is cached: every call reads the settings document and the vault anew.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/result.h"
#include "workspace/settings_document.h"

namespace qv::ai {

// "openai", "anthropic", "gemini", "orcarouter" (also "orca-router", "orca_router"), after
// trimming and lower-casing ASCII letters; unlike the settings' names, "custom" and "azure" are
// not accepted here.
std::optional<std::string> normalize_provider_id(std::string_view name);

// The provider of a request that names one when `normalize_provider_id` accepts it, else the
// settings' default provider. A default that is none of the four (a hand-edited settings file)
// fails before any key is read: its key name could be another service's, whose key would then
// go out under this one's name.
Result<std::string> provider_id_or_default(const std::optional<std::string>& name,
                                           const workspace::WorkspaceSettingsDocument& settings);

// The entry's value trimmed when it is set, else the built-in one: where the provider's stored
// key may go, and the model it uses when the caller names none.
std::string configured_base_url(const workspace::WorkspaceSettingsDocument& settings,
                                std::string_view provider_id);
std::string configured_model(const workspace::WorkspaceSettingsDocument& settings,
                             std::string_view provider_id);

// A stored key goes only to its provider's configured address: another address (compared
// trimmed and without trailing "/") fails.
Status check_stored_key_address(std::string_view base_url, std::string_view configured,
                                std::string_view provider_id);

struct ResolvedProviderRequest {
  std::string provider_id;
  std::string base_url;  // trimmed, never empty; a trailing "/" stays
  std::string model;     // trimmed, never empty
  std::string api_key;   // trimmed, never empty
};

// "provider '…' is not part of the desktop runtime contract" for an explicit name that is not
// accepted; "No API key is configured for provider '…'. Save `…` first."; a base address other
// than the configured one, or one that is neither https nor loopback http, fails too. The
// settings' and the vault's own failures pass through.
Result<ResolvedProviderRequest> resolve_provider_request(
    const std::filesystem::path& workspace_root, const std::optional<std::string>& provider,
    const std::optional<std::string>& model, const std::optional<std::string>& base_url,
    platform::CredentialStore& store = platform::system_credential_store());

}  // namespace qv::ai
