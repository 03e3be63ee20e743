// The rule for addresses that a credential travels to: https, or plain http only to this
// machine's loopback (127.0.0.0/8, [::1], localhost), so that no secret crosses a network in the
// clear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::http {

// An absolute address's scheme (lower-cased) and its authority (what lies between "://" and the
// first "/", "?" or "#"); nothing for an address without "://".
struct SchemeAndAuthority {
  std::string scheme;
  std::string_view authority;
};
std::optional<SchemeAndAuthority> split_address(std::string_view url);

// The scheme is compared without regard to case; an address with user information is never
// taken as loopback, since "127.0.0.1@elsewhere" would name another host.
bool is_https_or_loopback_http(std::string_view url);

// Whether the address is https to a host other than this machine's loopback: the one kind of
// request that may carry a secret through a proxy, inside its encrypted tunnel.
bool is_remote_https(std::string_view url);

}  // namespace qv::http
