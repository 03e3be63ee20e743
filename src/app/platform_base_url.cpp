/*
 * Chooses between two address sources by early return and sends whichever wins through the same
 * slash-stripping helper.
 */
#include "app/platform_base_url.h"

#include "app/shell_context.h"
#include "support/unicode_trim.h"

namespace qv::app {
namespace {

// "a//" becomes "a"; text of slashes alone ends up empty.
std::string without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string resolve_platform_base_url(const std::filesystem::path&,
                                      std::optional<std::string_view> override_url) {
  if (override_url) {
    const std::string_view trimmed = support::trim_unicode_whitespace(*override_url);
    if (!trimmed.empty()) return without_trailing_slashes(trimmed);
  }
  return without_trailing_slashes(kBuiltInPlatformBaseUrl);
}

}  // namespace qv::app
