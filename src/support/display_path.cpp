/*
 * Walks the bytes one UTF-8 sequence at a time, copying what is valid and replacing what is not; a
 * path's text goes through this before its backslashes are changed.
 */
#include "support/display_path.h"

#include <algorithm>
#include <cstdint>

namespace qv {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at `at`, or 0 when it is not one (overlong
// forms, surrogates and values above U+10FFFF count as invalid).
std::size_t valid_sequence_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The range of the second byte, narrowed for four leads: E0 80 would start an overlong form, ED
  // A0 a surrogate, F0 80 another overlong form and F4 90 a value above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end is invalid, and returning here keeps the reads below within the
  // view.
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = valid_sequence_length(bytes, at);
    if (length == 0) {
      text.append(kReplacement);
      // Moves on by one byte, so nothing valid is swallowed: E2 82 41 gives two replacements and
      // then "A".
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

std::string display_path(const std::filesystem::path& path) {
  std::string text = utf8_lossy(path.native());
  // Works byte by byte because valid UTF-8 has no ASCII byte inside a longer sequence.
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace qv
