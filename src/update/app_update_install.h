// Installing an offered update: a fresh check, then the package is streamed into a file of a
// private temporary folder while "desktop://app-update-progress" reports Started, Progress
// after every chunk and Installing after the last; then the file's signature is checked, the
// installer is started and the program ends.
// When the program is still running after that (a shell whose exit returns), Finished follows
// and the command answers the installed version.
#pragma once

#include <string>

#include "platform/installer_launcher.h"
#include "platform/shell.h"
#include "support/result.h"
#include "update/app_update_candidates.h"

namespace qv::update {

// Fails with the check's message, "no update is available for this device", or "failed to
// install update: " + the cause of a download, status, signature or installer failure.
Result<std::string> install_app_update(const UpdaterEnvironment& environment,
                                       platform::Shell& shell,
                                       platform::InstallerLauncher& launcher);

}  // namespace qv::update
