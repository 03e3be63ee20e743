/*
 * Decodes UTF-8 strictly, one sequence at a time; is_valid_utf8 walks a whole text by the lengths
 * decode_utf8_at returns.
 */
#include "support/utf8.h"

namespace qv::support {

// `at` must be below text.size(), since the lead byte is read unchecked. On a 0 return
// `code_point` may hold a partial value.
std::size_t decode_utf8_at(std::string_view text, std::size_t at, char32_t& code_point) {
  const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[at + offset]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t offset = 1; offset < length; ++offset) {
    if ((byte(offset) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(offset) & 0x3F);
  }
  // Indexed by sequence length, this refuses overlong forms: C0 AF assembles to 0x2F, below the
  // 0x80 that two bytes must reach.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kSmallest[length] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t index = 0;
  char32_t code_point = 0;
  while (index < text.size()) {
    const std::size_t length = decode_utf8_at(text, index, code_point);
    if (length == 0) return false;
    index += length;
  }
  return true;
}

}  // namespace qv::support
