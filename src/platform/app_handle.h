// AppHandle: what a command body gets besides its input: the shell it runs in, the async
// runtime and the run's shared state. One lives for the whole run; bodies reach folders,
// windows, events and background work through it. The owner keeps the shell and the runtime
// alive for as long as the handle, and destroys the runtime first so no task outlives them.
#pragma once

#include <functional>

#include "platform/shared_state.h"
#include "platform/shell.h"
#include "support/async_runtime.h"

namespace qv::platform {

struct AppHandle {
  Shell& shell;
  // Makes the tray follow the stored minimize-to-tray setting; filled by whoever creates the
  // tray. Empty while there is no tray, and then nothing needs refreshing.
  std::function<void(AppHandle&)> refresh_tray_visibility;
  // The program and qv-invoke hand in their own; a handle made without one uses the
  // process-wide runtime.
  support::AsyncRuntime& runtime = support::process_runtime();
  SharedState state;
};

}  // namespace qv::platform
