// Absolute http(s) URLs: parsing one and giving its normalised form (scheme and host in lower
// case, no default port, an empty path as "/"), as libcurl's URL parser sees it, so that what
// we check is what the HTTP client will request.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::http {

struct ParsedUrl {
  std::string scheme;      // "https"
  std::string normalized;  // "https://example.com/v1/updates/stable"
  // Scheme, host and port, the port always written: "https://example.com:443".
  std::string origin;
};

// Fails with the parser's description ("Bad hostname", "Port number was not a decimal number
// between 0 and 65535", …) when the text is not an absolute URL.
Result<ParsedUrl> parse_absolute_url(std::string_view text);

}  // namespace qv::http
