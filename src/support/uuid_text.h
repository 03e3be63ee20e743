// Reading UUIDs written by others: the hyphenated form in either case, the 32-digit simple
// form, the braced form and the "urn:uuid:" form, each given back in the canonical lower-case
// hyphenated form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::optional<std::string> parse_uuid_text(std::string_view text);

}  // namespace qv
