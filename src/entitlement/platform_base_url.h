// The vendor platform's base address, first match winning: an explicit override when it is not
// blank (the updater's), the settings document's `platform.baseUrl` when not blank, the address
// announced through the remote configuration while it is in force, the built-in address.
// Trailing "/" characters are removed. Nothing is cached: each call reads the settings and the
// endpoint state afresh, so an edit takes effect with the next request. Never fails.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv::entitlement {

std::string resolve_platform_base_url(const std::filesystem::path& workspace_root,
                                      std::optional<std::string_view> override_url);

}  // namespace qv::entitlement
