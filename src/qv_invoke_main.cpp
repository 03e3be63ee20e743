// qv-invoke COMMAND 'JSON': runs one command through the real dispatcher against the workspace
// under $XDG_DATA_HOME, prints the answer on stdout (exit 0) or the failure on stderr (exit 1).
// qv-invoke --startup runs only the set-up's workspace steps.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/setup_shell.h"
#include "commands/dispatcher.h"
#include "jobs/ncss_fetch.h"
#include "platform/headless_shell.h"
#include "support/async_runtime.h"
#include "workspace/paths.h"
#include "workspace/startup_recovery.h"

namespace {

// The crash tests stop a start-up switch right after one of its steps, as a power cut would:
// the process kills itself there when QV_STARTUP_RECOVERY_KILL_AFTER names that step. Only this
// runner carries the hook, never the program.
void kill_after_chosen_step(std::string_view step) {
  const char* chosen = std::getenv("QV_STARTUP_RECOVERY_KILL_AFTER");
  if (chosen != nullptr && step == chosen) std::raise(SIGKILL);
}

int print_usage() {
  std::fprintf(stderr, "usage: qv-invoke COMMAND [JSON]\n       qv-invoke --startup\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return print_usage();
  const char* events_path = std::getenv("QV_EVENTS");
  qv::platform::HeadlessShell shell(events_path != nullptr ? events_path : "");
  // Declared after the shell, so it is destroyed first and no task outlives what it uses.
  qv::support::AsyncRuntime runtime;
  qv::app::AppHandle app{.shell = shell, .runtime = runtime};
  // Shared state is not a workspace step: the commands that take it need it here too.
  qv::app::install_shared_state(app);

  const std::string name = argv[1];
  if (name == "--startup") {
    qv::workspace::set_recovery_step_hook(kill_after_chosen_step);
    qv::app::run_workspace_setup_steps(app);
    return 0;
  }
  const std::string args = argc == 3 ? argv[2] : "{}";
  // A stand-in graduate-jobs site for trying the fetch; the program itself has no such switch.
  if (const char* site = std::getenv("QV_NCSS_HOST"); site != nullptr && *site != '\0') {
    qv::jobs::set_ncss_site_host_override(site);
  }
  // The set-up's cell without the set-up's threads, so platform commands count their outcomes.
  if (auto root = qv::workspace::resolve_workspace_root()) {
    qv::app::set_platform_workspace_root_once(*root);
  }

  std::mutex answer_mutex;
  std::optional<qv::Result<std::string>> answer;
  const bool handled = qv::commands::invoke_handler(
      app, name, args, [&](qv::Result<std::string> result) {
        std::lock_guard lock(answer_mutex);
        answer = std::move(result);
      });
  if (!handled) {
    std::fprintf(stderr, "%s\n", qv::commands::command_not_found_message(name).c_str());
    return 1;
  }
  // Asynchronous commands answer from their task, and streams go on after the answer: the
  // effects are complete only once every task has ended.
  runtime.wait_until_idle();
  std::lock_guard lock(answer_mutex);
  if (!answer) {
    std::fprintf(stderr, "qv-invoke: %s gave no answer\n", name.c_str());
    return 1;
  }
  if (!answer->has_value()) {
    std::fprintf(stderr, "%s\n", answer->error().c_str());
    return 1;
  }
  std::fprintf(stdout, "%s\n", answer->value().c_str());
  return 0;
}
