#include "app/setup_shell.h"

#include <cstdio>

#include "app/shared_state_setup.h"
#include "entitlement/platform_threads.h"
#include "entitlement/platform_workspace_root.h"
#include "importer/import_recovery.h"
#include "importer/staging_run.h"
#include "pdf/pdf_work_folders.h"
#include "platform/paths.h"
#include "platform/secret_service_credential_store.h"
#include "skills/builtin_skills.h"
#include "support/private_files.h"
#include "sync/auto_upload.h"
#include "sync/restore_journal.h"
#include "workspace/startup_recovery.h"
#include "workspace/vault_write.h"
#include "workspace/workspace_files.h"
#include "workspace/workspace_lock.h"

namespace qv::app {
namespace {

void print_setup_failure(const char* prefix, const std::string& cause) {
  std::fprintf(stderr, "%s%s\n", prefix, cause.c_str());
}

// Under the workspace lock, so that a second process starting meanwhile neither undoes nor
// removes what a running restore, migration or switch is writing; a start that finds the lock
// taken leaves these steps to the next one.
void settle_workspace_operations() {
  auto app_data = platform::resolve_app_data_dir();
  auto root = platform::resolve_workspace_root();
  if (!app_data || !root) return;
  // What an earlier version made readable to others is made private, as new files are.
  remove_shared_access(*app_data);
  if (auto cache = pdf::resolve_app_cache_dir()) remove_shared_access(*cache);
  auto lock = workspace::take_workspace_lock(*root);
  if (!lock) {
    print_setup_failure("[workspace] recovery skipped: ", lock.error());
    return;
  }
  // A restore that died is completed or undone before anything can open the database.
  if (auto settled = sync::settle_interrupted_restore(*root); !settled) {
    print_setup_failure("[webdav-restore] failed to undo an interrupted restore: ", settled.error());
  }
  // So is the vault of a legacy migration that died while it wrote the predecessor's secrets.
  if (auto recovered = importer::recover_interrupted_import(*root, platform::system_credential_store());
      !recovered) {
    print_setup_failure("[import] failed to put back the vault of an interrupted migration: ",
                        recovered.error());
  } else {
    // Only once no record is left: a record names backups in its run's folder.
    importer::remove_unfinished_staging_runs(*root);
  }
  if (auto removed = importer::remove_abandoned_staged_secrets(*root); !removed) {
    print_setup_failure("[import] ", removed.error());
  }
  // A secret whose write was cut off is registered, or not, as the credential store says.
  if (auto settled = workspace::settle_pending_secrets(*root); !settled) {
    print_setup_failure("[vault] failed to settle the secrets of an interrupted write: ",
                        settled.error());
  }
  // A scheduled workspace switch happens here too.
  if (auto recovered = workspace::apply_pending_workspace_recovery(*app_data); !recovered) {
    print_setup_failure("[workspace] legacy migration failed: ", recovered.error());
  }
  // What killed writes and prints left behind goes; what a running process holds stays.
  workspace::remove_abandoned_workspace_temporaries(*root);
  pdf::remove_abandoned_print_files();
}

// Built-ins missing or at another version are written again; a failure leaves the skills as
// they are and start-up goes on.
void seed_builtin_skills_or_report(platform::AppHandle& app) {
  if (auto seeded = skills::seed_builtin_skills(app); !seeded) {
    print_setup_failure("[skills] failed to bootstrap built-in skills: ", seeded.error());
  }
}

}  // namespace

BackgroundThreads program_background_threads() {
  return {
      .webdav_auto_sync = [](platform::AppHandle& app) { sync::start_webdav_auto_sync(app); },
      .endpoint_watcher =
          [](platform::AppHandle& app) { entitlement::start_platform_endpoint_watcher(app); },
      .heartbeat = [](platform::AppHandle& app) { entitlement::start_platform_heartbeat(app); },
  };
}

void run_workspace_setup_steps(platform::AppHandle& app) {
  settle_workspace_operations();
  seed_builtin_skills_or_report(app);
}

void setup_shell(platform::AppHandle& app, const SetupHooks& hooks) {
  settle_workspace_operations();
  install_shared_state(app);
  hooks.threads.webdav_auto_sync(app);

  // The workspace root is remembered for the platform client; a root that cannot be resolved
  // leaves the cell empty, silently.
  if (auto root = platform::resolve_workspace_root()) {
    entitlement::set_platform_workspace_root_once(*root);
  }
  // After the cell is set, so the threads' requests count for the endpoint failover.
  hooks.threads.endpoint_watcher(app);
  hooks.threads.heartbeat(app);

  seed_builtin_skills_or_report(app);

  if (hooks.create_tray) {
    if (auto created = hooks.create_tray(); !created) {
      print_setup_failure("[tray] failed to create tray icon: ", created.error());
    }
  }
}

}  // namespace qv::app
