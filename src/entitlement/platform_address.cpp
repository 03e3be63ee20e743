#include "entitlement/platform_address.h"

#include <string>

#include "support/https_or_loopback.h"

namespace qv::entitlement {

Status check_platform_base_url(std::string_view base_url) {
  if (http::is_https_or_loopback_http(base_url)) return {};
  return failure(std::string(kInsecurePlatformAddressMessage));
}

}  // namespace qv::entitlement
