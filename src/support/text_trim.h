// Trimming of white space in the Unicode sense (the White_Space property: ASCII blanks, NEL,
// no-break space, the U+2000 spaces, line and paragraph separators, ideographic space, …).
#pragma once

#include <string_view>

namespace qv {

std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace qv
