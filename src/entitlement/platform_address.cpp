#include "entitlement/platform_address.h"

#include <arpa/inet.h>

#include <cctype>
#include <string>

namespace qv::entitlement {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The host of an authority ("host", "host:port", "[v6]:port"), lower-cased.
std::string host_of(std::string_view authority) {
  if (authority.starts_with('[')) return lower_ascii(authority.substr(0, authority.find(']') + 1));
  return lower_ascii(authority.substr(0, authority.find(':')));
}

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

Status check_platform_base_url(std::string_view base_url) {
  const std::size_t separator = base_url.find("://");
  if (separator != std::string_view::npos) {
    const std::string scheme = lower_ascii(base_url.substr(0, separator));
    const std::string_view rest = base_url.substr(separator + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (scheme == "https") return {};
    // User information could make "127.0.0.1@elsewhere" look local.
    if (scheme == "http" && authority.find('@') == std::string_view::npos &&
        is_loopback_host(host_of(authority))) {
      return {};
    }
  }
  return failure(std::string(kInsecurePlatformAddressMessage));
}

}  // namespace qv::entitlement
