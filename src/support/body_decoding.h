// Turning a fetched body into text the way browsers pick its encoding: a byte-order mark first,
// then the `charset` parameter of Content-Type by the WHATWG Encoding Standard's labels, then,
// for HTML and for a reply without a media type, a <meta> declaration within the first 1024
// bytes; when a charset label names nothing this build can decode, or no label is found and the
// bytes are not UTF-8, a guess from the bytes; UTF-8 otherwise. Malformed sequences become
// U+FFFD, so the text is always valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::support {

// The decoder's name of the encoding a WHATWG label names ("gb2312" and "gbk" name GBK), or
// nothing for an unknown label. Labels are matched without regard to ASCII case or surrounding
// white space.
std::optional<std::string> encoding_for_label(std::string_view label);

// The `charset` parameter of a Content-Type value, unquoted; nothing when there is none.
std::optional<std::string> charset_parameter(std::string_view content_type);

std::string decode_body(std::string_view bytes, std::string_view content_type);

// Decoded text that was read in the wrong encoding: more than a small share of its characters
// are replacement characters or control codes (the escape sequences of a stateful encoding, the
// NULs of UTF-16 read byte by byte), or runs of accented Latin letters and punctuation that a
// single-byte guess makes of multi-byte text. Handing it on would store noise as the text.
bool mostly_unreadable(std::string_view text);

// The bytes of a text file the user gives, as text: a byte-order mark, else UTF-16 told by the
// NULs of its ASCII half, else UTF-8 when the bytes are valid UTF-8, else the encoding the bytes
// suggest. Fails, in the user's words, when no encoding reads the file.
Result<std::string> decode_text_file(std::string_view bytes);

}  // namespace qv::support
