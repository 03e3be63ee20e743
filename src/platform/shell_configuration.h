// The shell's configuration, fixed at build time: the main window, identity, bundle and updater
// settings. Building it reads only compiled-in values, so every caller gets the same record.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

struct WindowConfiguration {
  std::string label;
  std::string page;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centered = false;
  bool drag_drop_enabled = false;
};

// bundle.createUpdaterArtifacts: off, on, or on in the first generation's compatible form.
enum class UpdaterArtifacts { kDisabled, kCurrent, kV1Compatible };

struct BundleConfiguration {
  bool active = false;
  std::vector<std::string> icons;
  UpdaterArtifacts create_updater_artifacts = UpdaterArtifacts::kDisabled;
};

struct ShellConfiguration {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string frontend_dist;
  std::string dev_url;
  WindowConfiguration window;
  BundleConfiguration bundle;
  // Plug-in name → its configuration object; only "updater" is present.
  nlohmann::ordered_json plugins;
};

// The platform service's built-in base address, and the update feed under it.
inline constexpr std::string_view kBuiltInPlatformBaseUrl = "https://api.quorvane.app";

ShellConfiguration build_shell_configuration();

}  // namespace qv::platform
