#include "pii/pii_phone_plans.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/ascii.h"

namespace qv::pii {
namespace {

using enum PhoneWriting;

// Mobile ranges first; fixed lines by the first digit of their area codes.
constexpr std::array<PhoneRange, 4> kChina = {{
    {"1[3-9]", 11, 11, bare},
    {"10", 10, 10, trunk},
    {"2", 10, 10, trunk},
    {"[3-9]", 10, 11, trunk},
}};
constexpr std::array<PhoneRange, 2> kHongKong = {{
    {"[5-69]", 8, 8, bare},
    {"[2-9]", 8, 8, international},
}};
constexpr std::array<PhoneRange, 1> kMacau = {{{"[2-8]", 8, 8, international}}};
constexpr std::array<PhoneRange, 3> kTaiwan = {{
    {"9", 9, 9, trunk},
    {"2", 9, 9, trunk},
    {"[3-8]", 8, 9, trunk},
}};
// The United States, Canada and the Caribbean share one plan: a three-digit area code that
// starts with neither 0 nor 1, and a seven-digit number.
constexpr std::array<PhoneRange, 1> kNorthAmerica = {{{"[2-9]", 10, 10, bare}}};
constexpr std::array<PhoneRange, 3> kUnitedKingdom = {{
    {"7", 10, 10, trunk},
    {"[23]", 10, 10, trunk},
    {"[18]", 9, 10, trunk},
}};
constexpr std::array<PhoneRange, 2> kGermany = {{
    {"1[5-7]", 10, 11, trunk},
    {"[2-9]", 8, 11, trunk},
}};
constexpr std::array<PhoneRange, 2> kJapan = {{
    {"[7-9]0", 10, 10, trunk},
    {"[1-9]", 9, 9, trunk},
}};
constexpr std::array<PhoneRange, 3> kKorea = {{
    {"1[016-9]", 9, 10, trunk},
    {"2", 8, 9, trunk},
    {"[3-6]", 9, 10, trunk},
}};
constexpr std::array<PhoneRange, 2> kSingapore = {{
    {"[689]", 8, 8, bare},
    {"3", 8, 8, international},
}};
constexpr std::array<PhoneRange, 2> kMalaysia = {{
    {"1", 9, 10, trunk},
    {"[3-9]", 8, 9, trunk},
}};
constexpr std::array<PhoneRange, 2> kAustralia = {{
    {"4", 9, 9, trunk},
    {"[2378]", 9, 9, trunk},
}};
constexpr std::array<PhoneRange, 2> kNewZealand = {{
    {"2", 8, 10, trunk},
    {"[3-9]", 8, 8, trunk},
}};
constexpr std::array<PhoneRange, 1> kFrance = {{{"[1-9]", 9, 9, trunk}}};
constexpr std::array<PhoneRange, 1> kNetherlands = {{{"[1-9]", 9, 9, trunk}}};
constexpr std::array<PhoneRange, 2> kIndia = {{
    {"[6-9]", 10, 10, bare},
    {"[1-5]", 10, 10, trunk},
}};

constexpr std::array<NumberingPlan, 17> kPlans = {{
    {"mainland China", "86", "0", kChina},
    {"Hong Kong", "852", "", kHongKong},
    {"Macau", "853", "", kMacau},
    {"Taiwan", "886", "0", kTaiwan},
    {"United States and Canada", "1", "1", kNorthAmerica},
    {"United Kingdom", "44", "0", kUnitedKingdom},
    {"Germany", "49", "0", kGermany},
    {"Japan", "81", "0", kJapan},
    {"South Korea", "82", "0", kKorea},
    {"Singapore", "65", "", kSingapore},
    {"Malaysia", "60", "0", kMalaysia},
    {"Australia", "61", "0", kAustralia},
    {"New Zealand", "64", "0", kNewZealand},
    {"France", "33", "0", kFrance},
    {"Netherlands", "31", "0", kNetherlands},
    {"India", "91", "0", kIndia},
    // Anything else behind "+": eight to fifteen digits, as international numbers have.
    {"elsewhere", "", "", {}},
}};

constexpr std::size_t kMaxGroups = 8;
constexpr std::size_t kMaxDigits = 20;

bool is_letter_byte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(char c) { return c == ' ' || c == '-' || c == '.'; }

// Digit groups joined by single blanks, hyphens or full stops, one of them possibly in brackets:
// "020 7946 0958", "415-555-0142", "(0)20 7946 0958".
struct PhoneGroups {
  std::string digits;
  std::vector<std::size_t> sizes;
  // The separator before each group after the first: "(" before a bracketed group, ")" right
  // after one.
  std::vector<char> separators;
  // Where the bracketed group starts among the digits, and its length.
  std::optional<std::size_t> bracketed_at;
  std::size_t bracketed_size = 0;
  std::size_t end = 0;
};

std::optional<PhoneGroups> read_phone_groups(std::string_view text, std::size_t at) {
  PhoneGroups groups;
  char separator = 0;
  while (at < text.size()) {
    const bool opens = text[at] == '(' && !groups.bracketed_at;
    const std::size_t start = opens ? at + 1 : at;
    std::size_t end = start;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    if (end == start || (opens && (end >= text.size() || text[end] != ')'))) break;
    if (opens) {
      groups.bracketed_at = groups.digits.size();
      groups.bracketed_size = end - start;
    }
    if (!groups.sizes.empty()) groups.separators.push_back(opens ? '(' : separator);
    groups.digits.append(text.substr(start, end - start));
    groups.sizes.push_back(end - start);
    if (groups.sizes.size() > kMaxGroups || groups.digits.size() > kMaxDigits) return std::nullopt;
    groups.end = opens ? end + 1 : end;
    at = groups.end;
    separator = 0;
    if (at + 1 < text.size() && is_separator(text[at]) &&
        (is_ascii_digit(text[at + 1]) || text[at + 1] == '(')) {
      separator = text[at];
      ++at;
    } else if (opens && at < text.size() && is_ascii_digit(text[at])) {
      separator = ')';
    } else if (at >= text.size() || text[at] != '(') {
      break;
    }
  }
  if (groups.sizes.empty()) return std::nullopt;
  return groups;
}

bool leading_matches(std::string_view pattern, std::string_view digits) {
  std::size_t at = 0;
  for (std::size_t p = 0; p < pattern.size(); ++at) {
    if (at >= digits.size()) return false;
    const char digit = digits[at];
    if (pattern[p] != '[') {
      if (pattern[p] != 'x' && pattern[p] != digit) return false;
      ++p;
      continue;
    }
    bool matched = false;
    for (++p; pattern[p] != ']'; ++p) {
      if (p + 2 < pattern.size() && pattern[p + 1] == '-') {
        matched = matched || (digit >= pattern[p] && digit <= pattern[p + 2]);
        p += 2;
      } else {
        matched = matched || digit == pattern[p];
      }
    }
    ++p;
    if (!matched) return false;
  }
  return true;
}

bool in_range(const PhoneRange& range, std::string_view number) {
  return number.size() >= range.min_digits && number.size() <= range.max_digits &&
         leading_matches(range.leading, number);
}

// The digits behind "+" or "00"; `skipped` of the groups' digits stand before them.
bool international_number(const PhoneGroups& groups, std::size_t skipped) {
  std::string digits = groups.digits.substr(skipped);
  // "+44 (0)20 …": the trunk prefix in brackets is not dialled from abroad.
  if (groups.bracketed_at && *groups.bracketed_at >= skipped && groups.bracketed_size == 1 &&
      digits[*groups.bracketed_at - skipped] == '0') {
    digits.erase(*groups.bracketed_at - skipped, 1);
  }
  for (const NumberingPlan& plan : kPlans) {
    if (plan.calling_code.empty() || !digits.starts_with(plan.calling_code)) continue;
    std::string_view number = std::string_view(digits).substr(plan.calling_code.size());
    // Some write the trunk prefix after the country code all the same.
    const bool trunk_written = !plan.trunk_prefix.empty() && number.starts_with(plan.trunk_prefix);
    for (const PhoneRange& range : plan.ranges) {
      if (in_range(range, number)) return true;
      if (trunk_written && in_range(range, number.substr(plan.trunk_prefix.size()))) return true;
    }
  }
  return false;
}

// From the group at `from` on, one separator throughout.
bool same_separators(const PhoneGroups& groups, std::size_t from) {
  for (std::size_t at = from; at < groups.separators.size(); ++at) {
    const char separator = groups.separators[at];
    if (separator != groups.separators[from] || separator == '(' || separator == ')') return false;
  }
  return true;
}

// Dates, times, ranges and decimals are digit groups too: "2023-10-12 14", "8000-9000",
// "0.123456789". A number behind a trunk prefix keeps one separator after its area code
// ("010-6275 1234", "03-2123 4567"), does not end on a group of one or two digits unless it is
// written in pairs ("06 12 34 56 78"), and does not start with a lone 0.
bool trunk_shape(const PhoneGroups& groups) {
  if (groups.sizes.size() == 1) return true;
  if (!same_separators(groups, std::min<std::size_t>(1, groups.separators.size() - 1))) {
    return false;
  }
  if (groups.separators.front() == '(' || groups.separators.front() == ')') return false;
  if (groups.digits.starts_with("0") && groups.sizes.front() == 1) return false;
  bool pairs = true;
  for (std::size_t group = 1; group < groups.sizes.size(); ++group) {
    pairs = pairs && groups.sizes[group] == 2;
  }
  return pairs || groups.sizes.back() >= 3;
}

// A bare number has no prefix to tell it from a figure: it keeps one separator throughout, two
// groups joined by a hyphen read as a range, and eight digits count only as one run or two
// blocks of four apart.
bool bare_shape(const PhoneGroups& groups) {
  if (groups.sizes.size() == 1) return true;
  if (!same_separators(groups, 0) || groups.sizes.back() < 3) return false;
  if (groups.sizes.size() == 2 && groups.separators.front() == '-') return false;
  if (groups.digits.size() == 8) {
    return groups.sizes == std::vector<std::size_t>{4, 4} && groups.separators.front() == ' ';
  }
  return true;
}

bool national_number(const PhoneGroups& groups) {
  const std::string_view digits = groups.digits;
  const bool trunk_form = trunk_shape(groups);
  const bool bare_form = bare_shape(groups);
  for (const NumberingPlan& plan : kPlans) {
    const bool trunk_written = !plan.trunk_prefix.empty() && digits.starts_with(plan.trunk_prefix);
    // A trunk prefix other than 0 makes a run of digits as long as a mainland mobile number:
    // only as a group of its own ("1-415-555-0142") is it a number of that plan.
    const bool trunk_apart =
        groups.sizes.size() > 1 && groups.sizes.front() == plan.trunk_prefix.size();
    const bool trunk_usable =
        trunk_form && trunk_written && (plan.trunk_prefix == "0" || trunk_apart);
    for (const PhoneRange& range : plan.ranges) {
      if (range.writing == international) continue;
      if (range.writing == bare && bare_form && in_range(range, digits)) return true;
      if (trunk_usable && in_range(range, digits.substr(plan.trunk_prefix.size()))) return true;
    }
  }
  return false;
}

}  // namespace

std::span<const NumberingPlan> numbering_plans() { return kPlans; }

std::optional<std::size_t> planned_phone_end(std::string_view text, std::size_t p) {
  if (p > 0 && (is_letter_byte(text[p - 1]) || is_ascii_digit(text[p - 1]))) return std::nullopt;
  const bool plus = text[p] == '+';
  const auto groups = read_phone_groups(text, plus ? p + 1 : p);
  if (!groups) return std::nullopt;
  if (groups->end < text.size() && is_letter_byte(text[groups->end])) return std::nullopt;
  if (plus) {
    if (international_number(*groups, 0)) return groups->end;
    const std::size_t count = groups->digits.size();
    if (count >= 8 && count <= 15) return groups->end;
    return std::nullopt;
  }
  // "00" dials out of most countries, as "+" does.
  if (groups->digits.starts_with("00")) {
    if (international_number(*groups, 2)) return groups->end;
    return std::nullopt;
  }
  if (groups->bracketed_at) return std::nullopt;
  if (national_number(*groups)) return groups->end;
  return std::nullopt;
}

}  // namespace qv::pii
