#include "ai/relay_text_bytes.h"

#include <cstdint>
#include <optional>

#include "support/display_path.h"
#include "support/json_reader.h"
#include "support/utf8.h"

namespace qv::ai {
namespace {

// U+10F000 + (half - 0xD800) stands for a UTF-16 half; U+10FF00 + byte for a stray byte.
constexpr char32_t kHalfBase = 0x10F000;
// Halves take U+10F000 to U+10F7FF and stray bytes U+10FF80 to U+10FFFF, so the two ranges do not
// meet and stay within Unicode's limit.
constexpr char32_t kStrayByteBase = 0x10FF00;

// Writes three or four bytes, so the code must be at least 0x800. Halves are not refused: 0xD83D
// becomes ED A0 BD.
void append_code_point(std::string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
  }
  out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

std::optional<char32_t> hex_unit(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  char32_t unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    unit <<= 4;
    if (c >= '0' && c <= '9') {
      unit |= static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      unit |= static_cast<char32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      unit |= static_cast<char32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return unit;
}

bool is_high_half(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_half(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The payload with its strays and unpaired halves written as the code points that stand for
// them, so that the JSON reader accepts it.
std::string keep_strays(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  bool in_string = false;
  std::size_t at = 0;
  while (at < data.size()) {
    const char c = data[at];
    if (!in_string || c == '"') {
      // A quote flips the state. An escaped quote does not get here, since the backslash branch
      // below takes both characters.
      in_string = in_string != (c == '"');
      out.push_back(c);
      ++at;
      continue;
    }
    if (c == '\\') {
      const std::optional<char32_t> unit =
          at + 1 < data.size() && data[at + 1] == 'u' ? hex_unit(data, at + 2) : std::nullopt;
      if (unit && is_half(*unit)) {
        const std::optional<char32_t> next =
            data.substr(at + 6, 2) == "\\u" ? hex_unit(data, at + 8) : std::nullopt;
        if (is_high_half(*unit) && next && *next >= 0xDC00 && *next <= 0xDFFF) {
          out.append(data.substr(at, 12));
          at += 12;
        } else {
          append_code_point(out, kHalfBase + (*unit - 0xD800));
          at += 6;
        }
        continue;
      }
      // Takes the escaped character along, or the quote in \" would end the string. For a lone
      // backslash at the end, substr returns one byte and the loop stops.
      out.append(data.substr(at, 2));
      at += 2;
      continue;
    }
    char32_t code_point = 0;
    const std::size_t length =
        static_cast<unsigned char>(c) < 0x80 ? 1 : support::decode_utf8_at(data, at, code_point);
    if (length == 0) {
      // One byte is replaced at a time and decoding starts again at the next: a cut F0 9F becomes
      // U+10FFF0 and U+10FF9F.
      append_code_point(out, kStrayByteBase + static_cast<unsigned char>(c));
      ++at;
    } else {
      out.append(data.substr(at, length));
      at += length;
    }
  }
  return out;
}

// Three-byte forms of a high half followed by a low half become the character they encode.
std::string pair_halves(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  const auto half_at = [&](std::size_t i, unsigned char low, unsigned char high) {
    return i + 3 <= bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xED &&
           static_cast<unsigned char>(bytes[i + 1]) >= low &&
           static_cast<unsigned char>(bytes[i + 1]) <= high;
  };
  while (at < bytes.size()) {
    if (half_at(at, 0xA0, 0xAF) && half_at(at + 3, 0xB0, 0xBF)) {
      const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(((static_cast<unsigned char>(bytes[i]) & 0x0F) << 12) |
                                     ((static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6) |
                                     (static_cast<unsigned char>(bytes[i + 2]) & 0x3F));
      };
      // ED A0 BD ED BA 80 holds 0xD83D and 0xDE80: 0x10000 + (0x3D << 10) + 0x280 = 0x1F680.
      append_code_point(out, 0x10000 + ((unit(at) - 0xD800) << 10) + (unit(at + 3) - 0xDC00));
      at += 6;
      continue;
    }
    out.push_back(bytes[at]);
    ++at;
  }
  return out;
}

// How many bytes at the end begin a character that the next piece may complete.
std::size_t unfinished_tail(std::string_view bytes) {
  const std::size_t n = bytes.size();
  if (n >= 3 && static_cast<unsigned char>(bytes[n - 3]) == 0xED &&
      static_cast<unsigned char>(bytes[n - 2]) >= 0xA0 &&
      static_cast<unsigned char>(bytes[n - 2]) <= 0xAF) {
    return 3;  // a high half, whose low half may follow
  }
  for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
    const auto b = static_cast<unsigned char>(bytes[n - k]);
    // Walks back over continuation bytes to the lead byte. E2 82 needs three bytes and has two, so
    // 2 is returned; E2 82 AC is whole and gives 0.
    if ((b & 0xC0) == 0x80) continue;
    const std::size_t needed = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return needed > k ? k : 0;
  }
  return 0;
}

}  // namespace

Result<JsonValue> parse_relay_payload(std::string_view data) {
  return parse_json_text(keep_strays(data));
}

std::string relay_piece_bytes(std::string_view piece) {
  std::string out;
  out.reserve(piece.size());
  std::size_t at = 0;
  while (at < piece.size()) {
    char32_t code_point = 0;
    const std::size_t length = static_cast<unsigned char>(piece[at]) == 0xF4
                                   ? support::decode_utf8_at(piece, at, code_point)
                                   : 0;
    if (length == 4 && code_point >= kStrayByteBase + 0x80) {
      out.push_back(static_cast<char>(code_point - kStrayByteBase));
    } else if (length == 4 && code_point >= kHalfBase && code_point < kHalfBase + 0x800) {
      append_code_point(out, 0xD800 + (code_point - kHalfBase));
    } else {
      const std::size_t kept = length == 0 ? 1 : length;
      out.append(piece.substr(at, kept));
      at += kept;
      continue;
    }
    at += 4;
  }
  return out;
}

std::string join_relay_text(RelayTextJoin& join, std::string_view piece) {
  std::string bytes = pair_halves(join.held + relay_piece_bytes(piece));
  const std::size_t tail = unfinished_tail(bytes);
  join.held = bytes.substr(bytes.size() - tail);
  bytes.resize(bytes.size() - tail);
  return support::is_valid_utf8(bytes) ? bytes : utf8_lossy(bytes);
}

std::optional<std::string> decode_assembled_text(std::string_view bytes) {
  std::string text = pair_halves(bytes);
  // No tail is held back here: a character still cut at the end makes the whole text fail.
  if (!support::is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace qv::ai
