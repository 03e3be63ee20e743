// The release-readiness snapshot: can this build ship updates? Derived from the shell
// configuration it was built with, the tray state and one workspace setting; stores nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_handle.h"
#include "platform/shell_configuration.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::release {

struct ReleaseReadinessSnapshot {
  bool bundle_active = false;
  bool updater_plugin_wired = true;
  bool updater_config_declared = false;
  bool updater_configured = false;
  bool updater_artifacts_enabled = false;
  std::string updater_artifacts_mode;
  std::uint64_t updater_endpoint_count = 0;
  bool updater_pubkey_configured = false;
  bool updater_dangerous_insecure_transport = false;
  bool updater_uses_localhost = false;
  std::optional<std::string> updater_windows_install_mode;
  bool tray_icon_ready = false;
  bool remember_window_state_enabled = false;
  std::vector<std::string> blockers;
  std::vector<std::string> warnings;
};

// The facts and their blockers and warnings, from loose configuration JSON: a malformed
// updater entry only yields false, 0 or null, never a failure.
ReleaseReadinessSnapshot build_release_readiness_snapshot(
    const platform::ShellConfiguration& config, bool tray_icon_ready, bool remember_window_state);

// The command: the shipped configuration, the tray state and the stored rememberWindowState.
// Fails with the workspace root's or the settings load's message.
Result<ReleaseReadinessSnapshot> get_release_readiness_snapshot(platform::AppHandle& app);

void write_json(JsonWriter& out, const ReleaseReadinessSnapshot& snapshot);

}  // namespace qv::release
