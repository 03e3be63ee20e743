// Percent-encoding of URL pieces: every byte but the unreserved ones (letters, digits, "-",
// ".", "_", "~") as %XX with upper-case hex digits, so the piece cannot end a path segment or a
// query value early ("/", "&", "=", "+" and "#" included).
#pragma once

#include <string>
#include <string_view>

namespace qv::support {

std::string percent_encode_unreserved(std::string_view text);

}  // namespace qv::support
