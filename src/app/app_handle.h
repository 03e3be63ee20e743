// AppHandle: what a command body gets besides its input: the shell it runs in, the async
// runtime and the shell's shared state. One lives for the whole run; bodies reach folders,
// windows, events and background work through it. The owner keeps the shell and the runtime
// alive for as long as the handle, and destroys the runtime first so no task outlives them.
#pragma once

#include <functional>
#include <memory>

#include "ai/stream_cancel_registry.h"
#include "platform/shell.h"
#include "support/async_runtime.h"

namespace qv::app {

// The shell's per-type shared state. Installed by the set-up before the first command is
// dispatched and only read afterwards.
struct SharedState {
  std::unique_ptr<ai::AiStreamCancelRegistry> ai_stream_cancels;
};

struct AppHandle {
  platform::Shell& shell;
  // Makes the tray follow the stored minimize-to-tray setting; filled by whoever creates the
  // tray. Empty while there is no tray, and then nothing needs refreshing.
  std::function<void(AppHandle&)> refresh_tray_visibility;
  // The program and qv-invoke hand in their own; a handle made without one uses the
  // process-wide runtime.
  support::AsyncRuntime& runtime = support::process_runtime();
  SharedState state;
};

// Installs the empty cancel registry (once; a second call keeps the first).
void install_shared_state(AppHandle& app);

}  // namespace qv::app
