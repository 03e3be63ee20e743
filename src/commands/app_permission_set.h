// The program's one permission set: every command of the table that a page may call, and the
// granted facility commands. Built from the table on first use, read-only afterwards.
#pragma once

#include "platform/permission_set.h"

namespace qv::commands {

const platform::PermissionSet& app_permission_set();

}  // namespace qv::commands
