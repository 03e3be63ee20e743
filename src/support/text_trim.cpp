/*
 * Narrows a view from both ends, one whole UTF-8 character at a time, and returns part of the same
 * storage without copying. The back scan finds where the last character starts, then shares the
 * front scan's decoder. It stops at the front's position, so text of white space alone gives an
 * empty view.
 */
#include "support/text_trim.h"

#include <cstdint>

namespace qv {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Decodes the character starting at `at` (the text is valid UTF-8); returns it and its length.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > text.size()) return {0xFFFD, 1};
  // Keeps the lead byte's payload bits: for three bytes the mask is 0x0F, so E3 80 80 decodes to
  // 0x3000.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  return {c, length};
}

// Start of the character that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
  // Needs `end` above 0, which the caller's loop condition ensures.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, length] = decode_at(text, begin);
    if (!is_white_space(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    if (!is_white_space(decode_at(text, start).first)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace qv
