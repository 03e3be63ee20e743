// The bodies of the two update commands, both asynchronous and without arguments: they gather
// the updater's environment from the running program (the configuration's "updater" section,
// the package version, the platform address in use) and run the check or the install.
#pragma once

#include <string>

#include "platform/app_handle.h"
#include "support/result.h"
#include "update/app_update_candidates.h"
#include "update/app_update_records.h"

namespace qv::update {

UpdaterEnvironment current_updater_environment();

Result<AppUpdateCheck> check_for_app_update_body(platform::AppHandle& app);

// Answers the installed version; on success the program ends before the answer is sent.
Result<std::string> install_app_update_body(platform::AppHandle& app);

}  // namespace qv::update
