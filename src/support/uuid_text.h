// Reading UUIDs written by others: the hyphenated form in either case, the 32-digit simple
// form, the braced form and the "urn:uuid:" form, each given back in the canonical lower-case
// hyphenated form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::optional<std::string> parse_uuid_text(std::string_view text);

// Whether the text is exactly one hyphenated UUID (8-4-4-4-12 hex digits, either case).
bool is_hyphenated_uuid(std::string_view text);

}  // namespace qv
