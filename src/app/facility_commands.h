// The shell's own facility commands ("plugin:FACILITY|COMMAND") that the program provides
// itself: the opener's open_url (inside the opener's URL scope) and the process restart. The
// permission check has already let the call through; every other granted facility command is
// not provided here and reports "not handled", which the bridge answers with
// "Command NAME not found".
#pragma once

#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "platform/permission_set.h"
#include "support/call_reply.h"

namespace qv::app {

// Answers the call exactly once and returns true when the facility command is provided;
// returns false without answering otherwise. `process|restart` is never answered.
bool invoke_facility_command(platform::AppHandle& app, const platform::PermissionSet& permissions,
                             std::string_view facility, std::string_view command,
                             const std::string& args_json, const Reply& reply);

}  // namespace qv::app
