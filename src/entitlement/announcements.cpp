/*
 * Fetches the announcements for a release channel with one anonymous request and hands back the
 * service's JSON. The workspace root determines the base address, so failing to resolve it is
 * returned as an error. A failed request or an unreadable reply yields an empty list instead, so
 * callers cannot tell it from having no news.
 */
#include "entitlement/announcements.h"

#include "entitlement/anonymous_request.h"
#include "entitlement/platform_base_url.h"
#include "entitlement/remote_config.h"
#include "platform/paths.h"
#include "support/package_info.h"
#include "support/unicode_trim.h"

namespace qv::entitlement {
namespace {

JsonValue no_announcements() { return JsonValue{{"items", JsonValue::array()}}; }

}  // namespace

PlatformResult<JsonValue> platform_announcements(const std::optional<std::string>& channel,
                                                 const std::optional<std::string>& version,
                                                 const std::optional<bool>& history) {
  const auto root = platform::resolve_workspace_root();
  if (!root) return std::unexpected(platform_error_owned("workspace_error", root.error()));
  const std::string base = resolve_platform_base_url(*root, std::nullopt);
  const std::string normalized_channel = normalize_release_channel(channel.value_or(""));
  // Blank counts as missing: " 1.4 " is sent as "1.4", while "  " falls back to this program's own
  // version.
  std::string sent_version(support::trim_unicode_whitespace(version.value_or("")));
  if (sent_version.empty()) sent_version = support::version_text(support::package_info().version);

  // History is requested by channel alone; the version then plays no part.
  const bool wants_history = history.value_or(false);
  const auto reply =
      wants_history
          ? get_anonymous(base, "/v1/announcements/history", {{"channel", normalized_channel}})
          : get_anonymous(base, "/v1/announcements",
                          {{"channel", normalized_channel}, {"version", sent_version}});
  if (!reply) return no_announcements();
  auto value = read_platform_json(*reply);
  if (!value) return no_announcements();
  return std::move(*value);
}

}  // namespace qv::entitlement
