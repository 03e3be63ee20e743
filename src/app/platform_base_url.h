// The vendor platform's base address as the updater takes it: an explicit override when it is
// not blank, otherwise the built-in address; trailing "/" characters are removed.
//
// Not built yet: the two sources between those, the settings document's `platform.baseUrl`
// (the workspace settings store) and the learned endpoint of "entitlement/remote-endpoint.json"
// (the platform client). Until they exist a workspace never changes the address.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv::app {

std::string resolve_platform_base_url(const std::filesystem::path& workspace_root,
                                      std::optional<std::string_view> override_url);

}  // namespace qv::app
