// The set-up hook: runs once on the main thread before the first command is served, and is the
// one place the rest of the program is started. No step's failure stops a later step.
#pragma once

#include <functional>

#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::app {

// Starters of the three background threads, each given the handle the thread keeps a copy of.
struct BackgroundThreads {
  std::function<void(platform::AppHandle&)> webdav_auto_sync;
  std::function<void(platform::AppHandle&)> endpoint_watcher;
  std::function<void(platform::AppHandle&)> heartbeat;
};

// The program's own threads: automatic upload, platform endpoint watcher, platform heartbeat.
BackgroundThreads program_background_threads();

struct SetupHooks {
  // Creates the notification-area icon; provided by the window-system layer.
  std::function<Status()> create_tray;
  BackgroundThreads threads = program_background_threads();
};

void setup_shell(platform::AppHandle& app, const SetupHooks& hooks);

// The set-up's workspace steps alone (the recovery at start-up and the seeding of the built-in
// skills), for `qv-invoke --startup`.
void run_workspace_setup_steps(platform::AppHandle& app);

}  // namespace qv::app
