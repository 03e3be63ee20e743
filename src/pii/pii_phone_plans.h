// Telephone numbers by the numbering plans of the countries the program's users live and work
// in: a number is known by its length and leading digits, written nationally (bare, or behind
// the country's trunk prefix) or internationally (behind "+" or "00" and the country code), with
// or without separators between its digit groups.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace qv::pii {

enum class PhoneWriting {
  // Written nationally as it stands: a mainland mobile, a Hong Kong number, a US number.
  bare,
  // Written nationally behind the trunk prefix: 0912 345 678 in Taiwan, 07700 900123 in the UK.
  trunk,
  // Only ever recognisable behind the country code: a Hong Kong fixed line looks like any
  // eight-digit figure.
  international,
};

struct PhoneRange {
  // The leading digits of the national significant number: a digit, "x" for any digit, or a
  // bracketed span such as "[3-9]".
  std::string_view leading;
  std::size_t min_digits;
  std::size_t max_digits;
  PhoneWriting writing;
};

struct NumberingPlan {
  std::string_view country;
  std::string_view calling_code;
  std::string_view trunk_prefix;
  std::span<const PhoneRange> ranges;
};

std::span<const NumberingPlan> numbering_plans();

// The end of the telephone number that starts at `p` (a digit or "+"), or nothing.
std::optional<std::size_t> planned_phone_end(std::string_view text, std::size_t p);

}  // namespace qv::pii
