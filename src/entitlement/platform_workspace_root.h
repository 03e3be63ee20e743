// The workspace root the platform client counts its endpoint failover under: remembered once by
// the set-up (and by qv-invoke), read by every platform request. Thread-safe.
#pragma once

#include <filesystem>
#include <optional>

namespace qv::entitlement {

// The process-wide, set-once workspace root. The first set wins; later ones are dropped.
std::optional<std::filesystem::path> platform_workspace_root();
void set_platform_workspace_root_once(const std::filesystem::path& root);

}  // namespace qv::entitlement
