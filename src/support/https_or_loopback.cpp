/*
 * Decides from an address's text alone, without resolving names, whether a secret may travel to
 * it. Both public checks first cut the address with `split_address`, then judge the scheme and,
 * where it matters, whether the authority names loopback. Text without "://" fails both checks.
 */
#include "support/https_or_loopback.h"

#include <arpa/inet.h>

#include <cctype>
#include <optional>
#include <string>

namespace qv::http {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The host of an authority ("host", "host:port", "[v6]:port"), lower-cased.
std::string host_of(std::string_view authority) {
  // Keeps the brackets: "[::1]:80" gives "[::1]". With no "]", npos + 1 wraps to 0 and the host
  // comes out empty, which is not loopback.
  if (authority.starts_with('[')) return lower_ascii(authority.substr(0, authority.find(']') + 1));
  return lower_ascii(authority.substr(0, authority.find(':')));
}

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  // Only four-part dotted decimal parses, so a short form such as "127.1" is not taken as
  // loopback.
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

bool names_loopback(std::string_view authority) {
  return authority.find('@') == std::string_view::npos && is_loopback_host(host_of(authority));
}

}  // namespace

std::optional<SchemeAndAuthority> split_address(std::string_view url) {
  const std::size_t separator = url.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view rest = url.substr(separator + 3);
  // `authority` is a view into `url`, so the caller's text must outlive the result.
  return SchemeAndAuthority{lower_ascii(url.substr(0, separator)),
                            rest.substr(0, rest.find_first_of("/?#"))};
}

bool is_https_or_loopback_http(std::string_view url) {
  const auto address = split_address(url);
  if (!address) return false;
  if (address->scheme == "https") return true;
  return address->scheme == "http" && names_loopback(address->authority);
}

bool is_remote_https(std::string_view url) {
  const auto address = split_address(url);
  return address && address->scheme == "https" && !names_loopback(address->authority);
}

}  // namespace qv::http
