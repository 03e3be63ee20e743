/*
 * Assembles the shell's configuration in one pass from package constants and fixed values:
 * identity, page sources, main window, bundle and updater settings.
 */
#include "platform/shell_configuration.h"

#include "support/package_info.h"

namespace qv::platform {
namespace {

// base64 of a minisign public-key file (comment line and key line). The release owner keeps
// the matching secret key outside the repository.
constexpr std::string_view kUpdaterPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMEU0MzkzNDVENEQzMjgzRgpSV1EvS05QVVJa"
    "TkREaHp6RG5IN0p6ZEErYlU0QkhSaFB5SUJoZWk1WDRIT25XSnZSSkRjOUZaYwo=";

}  // namespace

ShellConfiguration build_shell_configuration() {
  ShellConfiguration config;
  config.product_name = std::string(support::kDisplayName);
  config.version = support::version_text(support::package_info().version);
  config.identifier = std::string(support::kAppIdentifier);
  config.frontend_dist = "../dist";
  config.dev_url = "http://127.0.0.1:1420";
  // The label has the same text as kMainWindowLabel, which build_permission_set puts into its
  // grants, so the two must change together. The minimum size equals the initial one, so the
  // window can grow from 1200 by 760 but not shrink below it.
  config.window = WindowConfiguration{
      .label = "main",
      .page = "index.html",
      .title = std::string(support::kDisplayName),
      .width = 1200,
      .height = 760,
      .min_width = 1200,
      .min_height = 760,
      .centered = true,
      .drag_drop_enabled = false,
  };
  config.bundle = BundleConfiguration{
      .active = true,
      .icons = {"icons/icon.ico", "icons/icon.icns", "icons/32x32.png", "icons/128x128.png",
                "icons/128x128@2x.png", "icons/icon.png"},
      .create_updater_artifacts = UpdaterArtifacts::kDisabled,
  };
  nlohmann::ordered_json updater;
  // The explicit array keeps "endpoints" a list even with a single address. The path starts with a
  // slash, so the base URL must not end in one.
  updater["endpoints"] =
      nlohmann::ordered_json::array({std::string(kBuiltInPlatformBaseUrl) + "/v1/updates/stable"});
  updater["pubkey"] = std::string(kUpdaterPublicKey);
  updater["windows"] = {{"installMode", "passive"}};
  // Moved in last, since the local object must not be filled any further after this.
  config.plugins["updater"] = std::move(updater);
  return config;
}

}  // namespace qv::platform
