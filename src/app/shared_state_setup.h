// The set-up's part of the shared state: what the domains keep for the whole run.
#pragma once

#include "platform/app_handle.h"

namespace qv::app {

// Installs the empty AI stream cancel registry (once; a second call keeps the first).
void install_shared_state(platform::AppHandle& app);

}  // namespace qv::app
