// The platform's announcements for this channel and version, or their history: one anonymous
// GET whose JSON answer goes to the interface whole. It takes no identity and no lock, so it
// never waits for a device check; any failure to reach or read the platform gives
// {"items":[]}, since an announcement is never worth an error message.
#pragma once

#include <optional>
#include <string>

#include "entitlement/platform_error.h"
#include "support/json_value.h"

namespace qv::entitlement {

// Fails only when the workspace root cannot be resolved (workspace_error).
PlatformResult<JsonValue> platform_announcements(const std::optional<std::string>& channel,
                                                 const std::optional<std::string>& version,
                                                 const std::optional<bool>& history);

}  // namespace qv::entitlement
