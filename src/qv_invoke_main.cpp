// qv-invoke COMMAND 'JSON': runs one command through the real dispatcher against the workspace
// under $XDG_DATA_HOME, prints the answer on stdout (exit 0) or the failure on stderr (exit 1)
// as soon as it comes, then waits for the tasks the command started.
// qv-invoke --startup runs only the set-up's workspace steps; qv-invoke --background SECONDS
// starts the platform's endpoint watcher and heartbeat threads as the set-up does, lets them
// run for that long and exits.
//
// Test settings only this runner reads (the program never does): QV_CONFIG_PUBKEY, the
// configuration key in place of the built-in one; QV_PLATFORM_CA_FILE, the certificate
// authorities the platform clients trust; QV_BACKGROUND_DELAYS_MS "W1,W,H1,H", the threads'
// first and repeated sleeps in milliseconds in place of 5 s, 6 h, 8 s and 90 s;
// QV_STARTUP_RECOVERY_KILL_AFTER, QV_RESTORE_KILL_AFTER and QV_MIGRATION_KILL_AFTER, the step
// after which a start-up switch, a snapshot restore or a legacy migration kills itself, for the
// crash tests; QV_PDF_RUN_TIME_LIMIT_MS, how long a print's browser may run in place of 30 s, for
// the browser tests that print on a machine loaded past what that limit allows;
// QV_WEBDAV_REQUEST_LIMIT_MS, each WebDAV request's time limit in place of 30 s, for the tests
// of servers that answer too slowly.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/setup_shell.h"
#include "app/shared_state_setup.h"
#include "commands/dispatcher.h"
#include "entitlement/platform_clients.h"
#include "entitlement/platform_threads.h"
#include "entitlement/platform_workspace_root.h"
#include "entitlement/remote_config.h"
#include "importer/migration_steps.h"
#include "jobs/ncss_fetch.h"
#include "pdf/pdf_run_limits.h"
#include "platform/headless_shell.h"
#include "platform/paths.h"
#include "platform/shared_state.h"
#include "support/async_runtime.h"
#include "support/private_files.h"
#include "sync/snapshot_restore.h"
#include "workspace/startup_recovery.h"

namespace {

// The crash tests stop a start-up switch right after one of its steps, as a power cut would:
// the process kills itself there when QV_STARTUP_RECOVERY_KILL_AFTER names that step. Only this
// runner carries the hook, never the program.
void kill_after_chosen_step(std::string_view step) {
  const char* chosen = std::getenv("QV_STARTUP_RECOVERY_KILL_AFTER");
  if (chosen != nullptr && step == chosen) std::raise(SIGKILL);
}

// Likewise a snapshot restore right after the step QV_RESTORE_KILL_AFTER names, and a legacy
// migration after the step QV_MIGRATION_KILL_AFTER names.
void kill_after_chosen_restore_step(std::string_view step) {
  const char* chosen = std::getenv("QV_RESTORE_KILL_AFTER");
  if (chosen != nullptr && step == chosen) std::raise(SIGKILL);
}

void kill_after_chosen_migration_step(std::string_view step) {
  const char* chosen = std::getenv("QV_MIGRATION_KILL_AFTER");
  if (chosen != nullptr && step == chosen) std::raise(SIGKILL);
}

int print_usage() {
  std::fprintf(stderr,
               "usage: qv-invoke COMMAND [JSON]\n       qv-invoke --startup\n"
               "       qv-invoke --background SECONDS\n");
  return 2;
}

std::optional<long> whole_number(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  long value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  return value;
}

void apply_test_settings() {
  if (const char* key = std::getenv("QV_CONFIG_PUBKEY")) {
    qv::entitlement::set_config_public_key_override(key);
  }
  if (const char* ca_file = std::getenv("QV_PLATFORM_CA_FILE")) {
    qv::entitlement::set_platform_ca_file_for_testing(ca_file);
  }
  qv::sync::set_restore_step_hook(kill_after_chosen_restore_step);
  qv::importer::set_migration_step_hook(kill_after_chosen_migration_step);
}

// False when QV_PDF_RUN_TIME_LIMIT_MS is set but not a whole number of milliseconds above zero.
bool install_print_time_limit(qv::platform::AppHandle& app) {
  const char* text = std::getenv("QV_PDF_RUN_TIME_LIMIT_MS");
  if (text == nullptr) return true;
  const auto value = whole_number(text);
  if (!value || *value == 0) return false;
  qv::platform::install_shared<qv::pdf::PdfRunLimits>(app.state).run_time_limit =
      std::chrono::milliseconds(*value);
  return true;
}

// False when QV_WEBDAV_REQUEST_LIMIT_MS is set but not a whole number of milliseconds above 0.
bool install_webdav_request_limit() {
  const char* text = std::getenv("QV_WEBDAV_REQUEST_LIMIT_MS");
  if (text == nullptr) return true;
  const auto value = whole_number(text);
  if (!value || *value == 0) return false;
  qv::sync::set_default_webdav_request_limit(std::chrono::milliseconds(*value));
  return true;
}

struct BackgroundDelays {
  qv::entitlement::EndpointWatcherOptions watcher;
  qv::entitlement::HeartbeatOptions heartbeat;
};

// Nothing when QV_BACKGROUND_DELAYS_MS is set but not four whole numbers.
std::optional<BackgroundDelays> background_delays() {
  BackgroundDelays delays;
  const char* text = std::getenv("QV_BACKGROUND_DELAYS_MS");
  if (text == nullptr) return delays;
  std::chrono::milliseconds* slots[] = {&delays.watcher.first_delay, &delays.watcher.interval,
                                        &delays.heartbeat.first_delay, &delays.heartbeat.interval};
  std::string_view rest = text;
  for (std::size_t index = 0; index < std::size(slots); ++index) {
    const std::size_t comma = rest.find(',');
    const bool last = index + 1 == std::size(slots);
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const auto value = whole_number(rest.substr(0, comma));
    if (!value) return std::nullopt;
    *slots[index] = std::chrono::milliseconds(*value);
    rest = last ? std::string_view() : rest.substr(comma + 1);
  }
  return delays;
}

// The threads end with the process, as the program's do: the process leaves without running
// destructors under them.
[[noreturn]] void run_background_threads(qv::platform::AppHandle& app, long seconds,
                                         const BackgroundDelays& delays) {
  if (auto root = qv::platform::resolve_workspace_root()) {
    qv::entitlement::set_platform_workspace_root_once(*root);
  }
  qv::entitlement::start_platform_endpoint_watcher(app, delays.watcher);
  qv::entitlement::start_platform_heartbeat(app, delays.heartbeat);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  qv::make_new_files_private();
  if (argc < 2 || argc > 3) return print_usage();
  const char* events_path = std::getenv("QV_EVENTS");
  qv::platform::HeadlessShell shell(events_path != nullptr ? events_path : "");
  // Declared after the shell, so it is destroyed first and no task outlives what it uses.
  qv::support::AsyncRuntime runtime;
  qv::platform::AppHandle app{.shell = shell, .runtime = runtime};
  // Shared state is not a workspace step: the commands that take it need it here too.
  qv::app::install_shared_state(app);

  apply_test_settings();
  if (!install_print_time_limit(app)) {
    std::fprintf(stderr,
                 "qv-invoke: QV_PDF_RUN_TIME_LIMIT_MS is not a whole number of milliseconds "
                 "above zero\n");
    return 2;
  }
  if (!install_webdav_request_limit()) {
    std::fprintf(stderr,
                 "qv-invoke: QV_WEBDAV_REQUEST_LIMIT_MS is not a whole number of milliseconds "
                 "above zero\n");
    return 2;
  }

  const std::string name = argv[1];
  if (name == "--background") {
    const auto seconds = argc == 3 ? whole_number(argv[2]) : std::nullopt;
    const auto delays = background_delays();
    if (!seconds || !delays) return print_usage();
    run_background_threads(app, *seconds, *delays);
  }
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
  if (auto root = qv::platform::resolve_workspace_root()) {
    qv::entitlement::set_platform_workspace_root_once(*root);
  }

  // The answer is printed the moment it comes, so a caller sees a stream's start record while
  // the stream still runs; the exit waits for the command's tasks.
  std::mutex answer_mutex;
  std::optional<bool> answered_ok;
  const bool handled =
      qv::commands::invoke_handler(app, name, args, [&](qv::Result<std::string> result) {
        std::lock_guard lock(answer_mutex);
        if (answered_ok) return;
        answered_ok = result.has_value();
        if (result) {
          std::fprintf(stdout, "%s\n", result->c_str());
          std::fflush(stdout);
        } else {
          std::fprintf(stderr, "%s\n", result.error().c_str());
          std::fflush(stderr);
        }
      });
  if (!handled) {
    std::fprintf(stderr, "%s\n", qv::commands::command_not_found_message(name).c_str());
    return 1;
  }
  // Asynchronous commands answer from their task, and streams go on after the answer: the
  // effects are complete only once every task has ended.
  runtime.wait_until_idle();
  std::lock_guard lock(answer_mutex);
  if (!answered_ok) {
    std::fprintf(stderr, "qv-invoke: %s gave no answer\n", name.c_str());
    return 1;
  }
  return *answered_ok ? 0 : 1;
}
