/*
 * Runs the desktop program from start to finish: the context is built first, the GTK shell is
 * built from it, set-up gets the shell's handle, and the interface is loaded before run() is
 * entered. The result of run() decides between an end with status 0 and a restart.
 */
#include "platform/gtk/desktop_shell.h"

#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/configuration_thread.h"
#include "app/setup_shell.h"
#include "platform/gtk/gtk_shell.h"

namespace qv::platform::gtk {
namespace {

[[noreturn]] void fail_to_run(const std::string& cause) {
  std::fprintf(stderr, "failed to run Quorvane desktop shell: %s\n", cause.c_str());
  std::exit(app::kStartupFailureStatus);
}

[[noreturn]] void start_again() {
  // The same executable, started fresh: set-up and all.
  char* const argv[] = {const_cast<char*>("quorvane"), nullptr};
  // On success execv does not return, so the next line is reached only on failure. The process id
  // stays the same, and the arguments of the first start are not passed on.
  execv("/proc/self/exe", argv);
  fail_to_run(std::string("cannot restart: ") + std::strerror(errno));
}

}  // namespace

int run_desktop_shell() {
  const app::ShellContext context = app::build_context_on_configuration_thread(
      []() -> Result<app::ShellContext> {
        return app::build_shell_context(app::embedded_interface_files());
      });

  GtkShell shell(context);
  std::string error;
  if (!shell.build(error)) fail_to_run(error);

  app::setup_shell(shell.app_handle(), app::SetupHooks{});
  shell.load_interface();
  if (shell.run()) start_again();
  return 0;
}

}  // namespace qv::platform::gtk
