// The secret vault's two files in WORKSPACE/secrets: reading them from any path (also another
// workspace's), loading the workspace's own, and saving them. Files are indented JSON. Nothing
// is cached: every call reads the file afresh. No lock guards the files; a save replaces the
// whole file, so a reader sees the old or the new content, never a half-written one.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"
#include "workspace/vault_records.h"

namespace qv::workspace {

std::filesystem::path secrets_manifest_path(const std::filesystem::path& workspace);
std::filesystem::path vault_fallback_path(const std::filesystem::path& workspace);

// The warnings of a vault in which nothing was ever registered.
inline constexpr std::string_view kVaultUnconfiguredWarning =
    "Vault backend is not configured yet; secret persistence must be wired before production use.";
inline constexpr std::string_view kVaultNoPlaintextWarning =
    "No plaintext secret values are stored in this manifest.";

// Fail with "failed to read PATH: CAUSE" or "failed to parse PATH: READER MESSAGE".
Result<SecretsManifestDocument> read_secrets_manifest_file(const std::filesystem::path& path);
Result<VaultFallbackDocument> read_vault_fallback_file(const std::filesystem::path& path);

// The workspace's manifest; when the file is missing a new one (version 1, "unconfigured", no
// descriptors, the two warnings above) is saved and returned.
Result<SecretsManifestDocument> load_secrets_manifest(const std::filesystem::path& workspace);

// Stamps `updatedAtEpochMs` with the current time and writes the file, creating the folder.
// Fails with the clock's or the folder's message, "failed to serialize PATH: CAUSE" or
// "failed to write PATH: CAUSE".
Status save_secrets_manifest(const std::filesystem::path& workspace,
                             SecretsManifestDocument& manifest);

// The workspace's fallback document, or a new empty one when the file is missing (nothing is
// written then).
Result<VaultFallbackDocument> load_vault_fallback(const std::filesystem::path& workspace);

// Like save_secrets_manifest, for the fallback file.
Status save_vault_fallback(const std::filesystem::path& workspace, VaultFallbackDocument& fallback);

// The indented JSON text of a fallback document. A plaintext entry (encoding "utf8_plaintext")
// is refused, a device key's as well: secret values belong in the credential store, and the
// vault never writes one to a file in the clear.
Result<std::string> write_vault_fallback_json(const VaultFallbackDocument& fallback);

// Whether the file's metadata can be read (a missing file and an unreadable one are absent).
bool vault_file_exists(const std::filesystem::path& path);

}  // namespace qv::workspace
