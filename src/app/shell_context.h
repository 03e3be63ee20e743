// ShellContext: everything fixed at build time that the shell needs to start: the
// configuration (window, identity, bundle and updater settings), package information, the
// default window icon and the embedded interface files. Built once on the configuration
// thread, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/embedded_files.h"
#include "support/package_info.h"

namespace qv::app {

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

inline constexpr int kWindowIconSize = 32;
using WindowIcon = std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4>;

struct ShellContext {
  ShellConfiguration configuration;
  const support::PackageInfo* package = nullptr;
  WindowIcon default_window_icon{};
  EmbeddedFileTable files;
};

// The platform service's built-in base address, and the update feed under it.
inline constexpr std::string_view kBuiltInPlatformBaseUrl = "https://api.quorvane.app";

ShellConfiguration build_shell_configuration();
WindowIcon build_default_window_icon();
ShellContext build_shell_context(EmbeddedFileTable files);

}  // namespace qv::app
