// ASCII character classes and case mapping, for protocol text (header names, digits of a
// placeholder) where Unicode rules would be wrong.
#pragma once

#include <string>

namespace qv {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

inline std::string ascii_lowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace qv
