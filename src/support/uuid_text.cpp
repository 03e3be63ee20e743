/*
 * Reduces each accepted UUID spelling to 32 lower-case hex digits and then puts the hyphens back,
 * so equal UUIDs give equal text.
 */
#include "support/uuid_text.h"

#include <cctype>

namespace qv {
namespace {

// The 32 hex digits of a hyphenated (8-4-4-4-12) or simple form, or nothing.
std::optional<std::string> hex_digits(std::string_view text) {
  std::string digits;
  if (text.size() == 36) {
    // The layout is checked before the hyphens are dropped; otherwise misplaced ones would vanish
    // unnoticed.
    if (!is_hyphenated_uuid(text)) return std::nullopt;
    for (const char c : text) {
      if (c != '-') digits.push_back(c);
    }
  } else if (text.size() == 32) {
    digits = std::string(text);
  } else {
    return std::nullopt;
  }
  for (char& c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return digits;
}

}  // namespace

bool is_hyphenated_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    const bool fits =
        hyphen_place ? text[i] == '-' : std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!fits) return false;
  }
  return true;
}

// The wrappers are recognised by exact total length, 38 being 36 plus two braces and 45 being 9
// plus 36, so braces around the 32-digit form are refused. The "urn:uuid:" prefix must be in lower
// case.
std::optional<std::string> parse_uuid_text(std::string_view text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, 36);
  } else if (text.size() == 45 && text.substr(0, 9) == "urn:uuid:") {
    text = text.substr(9);
  }
  auto digits = hex_digits(text);
  if (!digits) return std::nullopt;
  return digits->substr(0, 8) + "-" + digits->substr(8, 4) + "-" + digits->substr(12, 4) + "-" +
         digits->substr(16, 4) + "-" + digits->substr(20);
}

}  // namespace qv
