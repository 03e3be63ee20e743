#include "desktop/desktop_shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/configuration_thread.h"
#include "app/setup_shell.h"
#include "desktop/gtk_shell.h"
#include "desktop/held_close.h"
#include "desktop/script_engine_settings.h"
#include "desktop/single_window.h"
#include "desktop/tray.h"
#include "platform/paths.h"
#include "platform/process_restart.h"
#include "support/private_files.h"
#include "workspace/tray_settings.h"
#include "workspace/workspace_lock.h"

namespace qv::desktop {
namespace {

[[noreturn]] void fail_to_run(const std::string& cause) {
  std::fprintf(stderr, "failed to run Quorvane desktop shell: %s\n", cause.c_str());
  std::exit(app::kStartupFailureStatus);
}


}  // namespace

int run_desktop_shell() {
  make_new_files_private();
  set_web_process_script_engine();
  platform::reap_children_of_previous_image();
  const app::ShellContext context =
      app::build_context_on_configuration_thread([]() -> Result<app::ShellContext> {
        return app::build_shell_context(platform::embedded_interface_files());
      });

  // A program already running on this workspace shows its window, and this start ends: two
  // windows on one workspace would save over each other's edits.
  const auto root = platform::resolve_workspace_root();
  // Held until the process ends. A lock that cannot be taken might hide a window already open
  // on the workspace, so the start is refused; without a workspace root the set-up reports it.
  const Result<std::optional<workspace::WorkspaceLock>> window_lock =
      root ? workspace::take_window_lock(*root) : failure(root.error());
  if (root && !window_lock) fail_to_run(window_lock.error());
  if (window_lock && !*window_lock) {
    if (!show_running_window(*root)) {
      std::fprintf(stderr, "Quorvane is already running on this workspace\n");
    }
    std::exit(0);
  }

  GtkShell shell(context);
  std::string error;
  if (!shell.build(error)) fail_to_run(error);
  if (window_lock) answer_second_starts(shell, *root);

  app::SetupHooks hooks;
  hooks.create_tray = [&shell]() -> Status {
    QV_TRY_STATUS(create_tray(
        shell, TraySettings{workspace::read_tray_locale(), workspace::read_minimize_to_tray()}));
    shell.app_handle().refresh_tray_visibility = [&shell](platform::AppHandle&) {
      refresh_tray_visibility(shell, workspace::read_minimize_to_tray());
    };
    return {};
  };
  install_close_to_tray(shell, workspace::read_minimize_to_tray);
  install_held_close(shell, workspace::read_minimize_to_tray);
  app::setup_shell(shell.app_handle(), hooks);
  shell.load_interface();
  if (shell.run()) {
    // The same executable, started fresh: set-up and all.
    fail_to_run(platform::reexecute_self().error());
  }
  // The window is gone, and the runtime must not be left to wait for a stream of many minutes.
  shell.exit(0);
}

}  // namespace qv::desktop
