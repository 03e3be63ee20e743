// URLs as browsers read them: parsing an absolute address or resolving a reference against a
// base, with the forms a pasted link may take (scheme and host in any case, tabs and line
// breaks inside, back-slashes, IPv4 hosts in short, octal or hexadecimal parts, IPv6, non-ASCII
// host names through UTS #46), and serialisation of the result. Schemes other than the special
// ones (http, https, ws, wss, ftp) are kept with their scheme only: every caller refuses them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::url {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::string host;  // serialised: "example.com", "127.0.0.1", "[::1]"
  bool host_is_ipv6 = false;
  bool host_is_ipv4 = false;
  std::optional<int> port;  // absent for the scheme's default port
  std::string path;         // "/" at least, for a special scheme
  std::optional<std::string> query;
  std::optional<std::string> fragment;
  bool special = true;
  std::string opaque;  // the rest after "scheme:" of a non-special URL

  std::string href() const;
};

// Fails with a short description ("invalid scheme", "invalid host", "invalid port", …).
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace qv::url
