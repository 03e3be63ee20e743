// The files at fixed places in the workspace, named once here: the modules that keep them build
// their paths from these names, and the list below holds every one of them, so whatever must
// hold for each workspace file (a FIFO, a folder or a link loop at its place answers with an
// error instead of a hang) is checked against the whole list.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "platform/paths.h"

namespace qv::workspace {

inline constexpr std::string_view kDatabaseFile = platform::kWorkspaceDatabaseFileName;
inline constexpr std::string_view kSettingsFile = "settings/workspace-settings.json";
inline constexpr std::string_view kWorkspaceManifestFile = "manifests/workspace.json";
inline constexpr std::string_view kSecretsManifestFile = "secrets/secrets-manifest.json";
inline constexpr std::string_view kVaultFallbackFile = "secrets/vault-fallback.json";
inline constexpr std::string_view kRecoveryStateFile = "workspace-recovery/state.json";
inline constexpr std::string_view kDeviceIdentityFile = "entitlement/device.json";
inline constexpr std::string_view kRecoveredLegacyFile = "entitlement/recovered-legacy.json";
inline constexpr std::string_view kIdentitySelectionFile = "entitlement/identity-selection.json";
inline constexpr std::string_view kRemoteEndpointFile = "entitlement/remote-endpoint.json";

// Relative to the workspace root.
inline constexpr std::array<std::string_view, 10> kWorkspaceFiles = {
    kDatabaseFile,          kSettingsFile,      kWorkspaceManifestFile, kSecretsManifestFile,
    kVaultFallbackFile,     kRecoveryStateFile, kDeviceIdentityFile,    kRecoveredLegacyFile,
    kIdentitySelectionFile, kRemoteEndpointFile};

// Removes the temporary files that killed writes left in any folder of the workspace, however
// deep and whoever made it (a file of the list, an import's record, a restore's journal), leaving
// those a running write still holds. Links are not followed.
void remove_abandoned_workspace_temporaries(const std::filesystem::path& workspace_root);

}  // namespace qv::workspace
