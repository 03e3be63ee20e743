/*
 * Gathers what the updater needs from the running program and hands it to the check or the
 * install, with the environment built anew for each command.
 */
#include "update/app_update_commands.h"

#include "entitlement/platform_base_url.h"
#include "platform/installer_launcher.h"
#include "platform/paths.h"
#include "platform/shell_configuration.h"
#include "support/package_info.h"
#include "update/app_update_check.h"
#include "update/app_update_install.h"
#include "update/app_update_manifest.h"

namespace qv::update {

UpdaterEnvironment current_updater_environment() {
  // The configuration is fixed at build time; building it again gives the shell's own values.
  UpdaterEnvironment environment{
      .configuration = read_updater_configuration(platform::build_shell_configuration().plugins),
      .current_version = support::version_text(support::package_info().version),
      .platform_key = current_platform_key(),
  };
  // A root that cannot be resolved is no error here: platform_base stays empty,
  // list_update_candidates then yields only the configured feeds, and the command still runs.
  if (auto root = platform::resolve_workspace_root(); root) {
    environment.platform_base = entitlement::resolve_platform_base_url(*root, std::nullopt);
  }
  return environment;
}

Result<AppUpdateCheck> check_for_app_update_body(platform::AppHandle&) {
  return check_for_app_update(current_updater_environment());
}

Result<std::string> install_app_update_body(platform::AppHandle& app) {
  // The launcher lives on this call's stack, so nothing may use it after the install returns.
  platform::SystemInstallerLauncher launcher;
  return install_app_update(current_updater_environment(), app.shell, launcher);
}

}  // namespace qv::update
