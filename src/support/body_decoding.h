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

namespace qv::support {

// The decoder's name of the encoding a WHATWG label names ("gb2312" and "gbk" name GBK), or
// nothing for an unknown label. Labels are matched without regard to ASCII case or surrounding
// white space.
std::optional<std::string> encoding_for_label(std::string_view label);

// The `charset` parameter of a Content-Type value, unquoted; nothing when there is none.
std::optional<std::string> charset_parameter(std::string_view content_type);

std::string decode_body(std::string_view bytes, std::string_view content_type);

// A decoded body whose letters are more than a small share replacement characters was read in
// the wrong encoding: handing it on would store noise as the text.
bool mostly_unreadable(std::string_view text);

}  // namespace qv::support
