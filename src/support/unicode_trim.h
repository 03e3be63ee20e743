// Trimming text at both ends by the Unicode White_Space property (ASCII space and controls
// \t-\r, NEL, NBSP, OGHAM SPACE MARK, the U+2000 spaces, the line and paragraph separators,
// NNBSP, MMSP and IDEOGRAPHIC SPACE), reading the text as UTF-8. Bytes that are not valid
// UTF-8 are never white space, so such text is trimmed only up to them.
#pragma once

#include <string>
#include <string_view>

namespace qv::support {

// Whether the code point has the White_Space property (the set listed above).
bool is_unicode_white_space(char32_t code_point);

std::string_view trim_unicode_whitespace(std::string_view text);
// The same as a string of its own.
std::string trimmed_unicode(std::string_view text);
// The same at the start only; trailing white space stays.
std::string_view trim_leading_unicode_whitespace(std::string_view text);

}  // namespace qv::support
