/*
 * Trims white space from UTF-8 text one code point at a time, forward from the start and then
 * backward from the end. The string_view results point into the caller's bytes, which must outlive
 * them.
 */
#include "support/unicode_trim.h"

#include <cstddef>

#include "support/utf8.h"

namespace qv::support {

bool is_unicode_white_space(char32_t code_point) {
  switch (code_point) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return code_point >= 0x2000 && code_point <= 0x200A;
  }
}

namespace {

// The start of the last code point that ends at `end`, or npos when malformed.
std::size_t last_start(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  // Steps back over at most three continuation bytes: from the last byte of E3 80 80 (U+3000), two
  // steps reach E3.
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

}  // namespace

std::string_view trim_leading_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t code_point = 0;
    const std::size_t length = decode_utf8_at(text, begin, code_point);
    if (length == 0 || !is_unicode_white_space(code_point)) break;
    begin += length;
  }
  return text.substr(begin);
}

std::string trimmed_unicode(std::string_view text) {
  return std::string(trim_unicode_whitespace(text));
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  text = trim_leading_unicode_whitespace(text);
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = last_start(text, end);
    char32_t code_point = 0;
    const std::size_t length = decode_utf8_at(text, start, code_point);
    // The sequence must end exactly at `end`. For the bytes 20 80 the step back lands on 20, which
    // decodes to length 1 instead of 2, so trimming stops.
    if (length != end - start || !is_unicode_white_space(code_point)) break;
    end = start;
  }
  return text.substr(0, end);
}

}  // namespace qv::support
