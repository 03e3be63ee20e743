#include "app/setup_shell.h"

#include <cstdio>
#include <mutex>

#include "entitlement/platform_threads.h"
#include "skills/builtin_skills.h"
#include "sync/auto_upload.h"
#include "workspace/paths.h"
#include "workspace/startup_recovery.h"

namespace qv::app {
namespace {

std::mutex workspace_root_mutex;
std::optional<std::filesystem::path> workspace_root_cell;

void print_setup_failure(const char* prefix, const std::string& cause) {
  std::fprintf(stderr, "%s%s\n", prefix, cause.c_str());
}

}  // namespace

std::optional<std::filesystem::path> platform_workspace_root() {
  std::lock_guard lock(workspace_root_mutex);
  return workspace_root_cell;
}

void set_platform_workspace_root_once(const std::filesystem::path& root) {
  std::lock_guard lock(workspace_root_mutex);
  if (!workspace_root_cell) workspace_root_cell = root;
}

void run_workspace_setup_steps(AppHandle& app) {
  // A scheduled workspace switch happens here, before anything can open the database.
  if (auto app_data = workspace::resolve_app_data_dir()) {
    if (auto recovered = workspace::apply_pending_workspace_recovery(*app_data); !recovered) {
      print_setup_failure("[workspace] legacy migration failed: ", recovered.error());
    }
  }
  // Built-ins missing or at another version are written again; a failure leaves the skills as
  // they are and start-up goes on.
  if (auto seeded = skills::seed_builtin_skills(app); !seeded) {
    print_setup_failure("[skills] failed to bootstrap built-in skills: ", seeded.error());
  }
}

void setup_shell(AppHandle& app, const SetupHooks& hooks) {
  run_workspace_setup_steps(app);
  install_shared_state(app);

  // The workspace root is remembered for the platform client; a root that cannot be resolved
  // leaves the cell empty, silently.
  if (auto root = workspace::resolve_workspace_root()) set_platform_workspace_root_once(*root);

  sync::start_webdav_auto_sync(app);
  // After the cell is set, so the threads' requests count for the endpoint failover.
  entitlement::start_platform_endpoint_watcher(app);
  entitlement::start_platform_heartbeat(app);

  if (hooks.create_tray) {
    if (auto created = hooks.create_tray(); !created) {
      print_setup_failure("[tray] failed to create tray icon: ", created.error());
    }
  }
}

}  // namespace qv::app
