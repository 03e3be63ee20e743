#include "app/shell_context.h"

#include <cmath>

namespace qv::app {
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
  updater["endpoints"] = nlohmann::ordered_json::array(
      {std::string(kBuiltInPlatformBaseUrl) + "/v1/updates/stable"});
  updater["pubkey"] = std::string(kUpdaterPublicKey);
  updater["windows"] = {{"installMode", "passive"}};
  config.plugins["updater"] = std::move(updater);
  return config;
}

// A rounded teal square with a white ring: the product mark at tray size.
WindowIcon build_default_window_icon() {
  WindowIcon icon{};
  const double centre = (kWindowIconSize - 1) / 2.0;
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      std::uint8_t* pixel = &icon[static_cast<std::size_t>((y * kWindowIconSize + x) * 4)];
      const double dx = std::max(std::abs(x - centre) - 10.0, 0.0);
      const double dy = std::max(std::abs(y - centre) - 10.0, 0.0);
      const bool inside_square = dx * dx + dy * dy <= 25.0;
      if (!inside_square) continue;
      const double radius = std::hypot(x - centre, y - centre);
      const bool on_ring = radius >= 6.5 && radius <= 10.0;
      const bool on_tail = x >= 17 && y >= 17 && x - y >= -2 && x - y <= 2 && x <= 24;
      if (on_ring || on_tail) {
        pixel[0] = 255, pixel[1] = 255, pixel[2] = 255;
      } else {
        pixel[0] = 13, pixel[1] = 148, pixel[2] = 136;
      }
      pixel[3] = 255;
    }
  }
  return icon;
}

ShellContext build_shell_context(EmbeddedFileTable files) {
  ShellContext context;
  context.configuration = build_shell_configuration();
  context.package = &support::package_info();
  context.default_window_icon = build_default_window_icon();
  context.files = files;
  return context;
}

}  // namespace qv::app
