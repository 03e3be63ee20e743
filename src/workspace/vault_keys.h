// The names of the secret vault: the keys secrets are stored under, the credential target of a
// key, the rule that keeps device credentials out of the vault, and the provider ids.
//
// Keys in use: "provider.<id>.api_key" (openai, anthropic, gemini, orcarouter, exa_pool),
// "sync.webdav.password", "sync.webdav.sealing_password", and "legacy.<name>" for opaque
// payloads of the predecessor app.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::workspace {

inline constexpr std::string_view kWebdavPasswordKey = "sync.webdav.password";
// Seals snapshots in place of the WebDAV password when set; it never travels in a snapshot.
inline constexpr std::string_view kWebdavSealingPasswordKey = "sync.webdav.sealing_password";

// "Quorvane/" followed by the key.
std::string vault_credential_target(std::string_view key);

// True when the key, trimmed and with ASCII letters lower-cased, begins with "platform.device."
// or "legacy.platform.device.": those belong to the device identity and never pass through the
// vault.
bool is_device_credential_key(std::string_view key);

// The provider id a provider name stands for: "openai" (also "custom", "azure"), "anthropic",
// "gemini", "orcarouter" (also "orca-router", "orca_router"); the name is trimmed and ASCII
// case is ignored. Anything else has none.
std::optional<std::string> canonical_provider_id(std::string_view name);

// The id between "provider." and ".api_key", exactly as written (possibly empty); none for a key
// of another form.
std::optional<std::string> provider_id_from_key(std::string_view key);

}  // namespace qv::workspace
