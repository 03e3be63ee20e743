// Decoding %XX escapes of URL paths (embedded file routes, WebDAV listings). Malformed escapes
// stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace qv::support {

std::string percent_decode(std::string_view text);

}  // namespace qv::support
