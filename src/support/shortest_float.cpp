/*
 * Splits a double into sign, significant digits and decimal point position, then lays those parts
 * out as text. The formatter always calls the splitter first and picks a layout from the point
 * position and digit count, so nothing is rounded after the digits are found. Zero has its own
 * branch in both steps.
 */
#include "support/shortest_float.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qv {

ShortestFloat shortest_float(double value) {
  ShortestFloat result;
  // Read from the sign bit because -0.0 compares equal to 0 and would lose its minus.
  result.negative = std::signbit(value);
  if (value == 0) {
    result.digits.assign(1, '0');
    result.point = 1;
    return result;
  }
  // Scientific form of the shortest round-trip digits: "d.ddde-07".
  char buffer[64];
  auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific)
          .ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') result.digits.push_back(c);
  }
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  int exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  // from_chars accepts a minus but no plus, so "+16" would leave the exponent at 0.
  if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  // Scientific form has one digit before its dot, while `point` counts from before the first
  // digit: 1.5e-07 gives digits 15 and point -6.
  result.point = exponent + 1;
  return result;
}

std::string format_shortest_float(double value, bool signed_exponent) {
  const ShortestFloat number = shortest_float(value);
  std::string out;
  if (number.negative) out.push_back('-');
  const auto& digits = number.digits;
  const int length = static_cast<int>(digits.size());
  const int point = number.point;
  if (value == 0) {
    out.append("0.0", 3);
  } else if (point >= length && point <= 16) {
    out += digits;
    // 1e15 has one digit and point 16, so 15 zeros follow.
    out.append(static_cast<std::size_t>(point - length), '0');
    out.append(".0", 2);
  } else if (point > 0 && point <= 16) {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out.push_back('0');
    out.push_back('.');
    // 0.00015 has digits 15 and point -3, so three zeros come first.
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    const int exponent = point - 1;
    out.push_back('e');
    if (exponent < 0) {
      out.push_back('-');
    } else if (signed_exponent) {
      out.push_back('+');
    }
    out += std::to_string(std::abs(exponent));
  }
  return out;
}

}  // namespace qv
