/*
 * Decides whether an address may serve as the platform's base and strips its trailing slashes. The
 * checks run in a fixed order, and the first that fails picks the message.
 */
#include "entitlement/platform_address.h"

#include <string>

#include "support/ascii.h"
#include "support/http_url.h"
#include "support/https_or_loopback.h"

namespace qv::entitlement {

Status check_platform_base_url(std::string_view base_url) {
  const auto parts = http::split_address(base_url);
  if (!parts) return failure(std::string(kInsecurePlatformAddressMessage));
  const std::string_view authority = parts->authority;
  if (holds_ascii_control(base_url) || base_url.find_first_of("?#") != std::string_view::npos ||
      authority.find('@') != std::string_view::npos) {
    return failure(std::string(kPlatformAddressPartsMessage));
  }
  if (!http::is_https_or_loopback_http(base_url)) {
    return failure(std::string(kInsecurePlatformAddressMessage));
  }
  if (authority.empty() || !http::parse_absolute_url(base_url)) {
    return failure(std::string(kMalformedPlatformAddressMessage));
  }
  return {};
}

std::string without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace qv::entitlement
