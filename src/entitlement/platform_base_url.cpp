/*
 * Picks the platform's base address by trying its sources in order and returning at the first
 * usable one. Each candidate read here is trimmed of white space first, so a blank one falls
 * through to the next source.
 */
#include "entitlement/platform_base_url.h"

#include "entitlement/platform_address.h"
#include "entitlement/remote_endpoint.h"
#include "platform/shell_configuration.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"

namespace qv::entitlement {

std::string resolve_platform_base_url(const std::filesystem::path& workspace_root,
                                      std::optional<std::string_view> override_url) {
  if (override_url) {
    const std::string_view trimmed = support::trim_unicode_whitespace(*override_url);
    if (!trimmed.empty()) return without_trailing_slashes(trimmed);
  }
  // A settings document that cannot be loaded holds no address.
  if (const auto settings = workspace::load_workspace_settings(workspace_root)) {
    // A view into the loaded settings; the return below copies it into a string before they go out
    // of scope.
    const std::string_view chosen = support::trim_unicode_whitespace(settings->platform.base_url);
    if (!chosen.empty()) return without_trailing_slashes(chosen);
  }
  if (auto announced = remote_endpoint_base_url(workspace_root)) {
    return std::move(*announced);
  }
  return without_trailing_slashes(platform::kBuiltInPlatformBaseUrl);
}

}  // namespace qv::entitlement
