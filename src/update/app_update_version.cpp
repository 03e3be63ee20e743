/*
 * Parses semantic versions strictly and orders them by precedence. Parsing peels the text from the
 * right: build metadata is checked and dropped, pre-release identifiers are stored, and the rest
 * must be three numbers. Comparison relies on what parsing enforced, above all that numeric
 * identifiers have no leading zeros.
 */
#include "update/app_update_version.h"

#include <algorithm>
#include <charconv>

#include "update/update_messages.h"

namespace qv::update {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool valid_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric part: digits without a leading zero (except "0" itself), fitting 64 bits.
bool read_number(std::string_view text, std::uint64_t& value) {
  // "0" passes and "01" does not; 18446744073709551616, one past the 64-bit range, fails in
  // from_chars.
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // Empty parts are kept, so "1..2" gives "1", "" and "2" and the callers can refuse the gap.
    // The parts are views into `text` and must not outlive it.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

Result<UpdateVersion> parse_update_version(std::string_view text) {
  const auto invalid = [&] { return failure(fill_message(kNotSemanticVersion, "version", text)); };
  std::string_view rest = text;
  // The "+" is cut first because build metadata may itself hold a "-": "1.2.3-rc.1+b-7" drops
  // "b-7", then stores "rc" and "1", then reads 1.2.3.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    for (std::string_view part : split(rest.substr(plus + 1), '.')) {
      if (!valid_identifier(part)) return invalid();
    }
    rest = rest.substr(0, plus);
  }
  UpdateVersion version;
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(rest.substr(dash + 1), '.')) {
      if (!valid_identifier(part)) return invalid();
      // Refuses "01" but allows "0" and "01a", which is not a number.
      if (all_digits(part) && part.size() > 1 && part.front() == '0') return invalid();
      version.prerelease.emplace_back(part);
    }
    rest = rest.substr(0, dash);
  }
  const std::vector<std::string_view> core = split(rest, '.');
  if (core.size() != 3 || !read_number(core[0], version.major) ||
      !read_number(core[1], version.minor) || !read_number(core[2], version.patch)) {
    return invalid();
  }
  return version;
}

std::strong_ordering compare_update_versions(const UpdateVersion& a, const UpdateVersion& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // A release outranks any of its pre-releases.
  if (a.prerelease.empty() != b.prerelease.empty()) {
    return a.prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t shared = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < shared; ++i) {
    const std::string& x = a.prerelease[i];
    const std::string& y = b.prerelease[i];
    const bool x_numeric = all_digits(x);
    const bool y_numeric = all_digits(y);
    if (x_numeric && y_numeric) {
      // Without leading zeros the longer number is the larger, and equal lengths compare as text:
      // "9" sorts before "10". No conversion is made, so a number of any length works.
      if (auto order = x.size() <=> y.size(); order != 0) return order;
      if (auto order = x <=> y; order != 0) return order;
    } else if (x_numeric != y_numeric) {
      // Numeric identifiers sort before alphanumeric ones.
      return x_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto order = x <=> y; order != 0) {
      return order;
    }
  }
  // With all shared identifiers equal, the longer list wins: "alpha" sorts before "alpha.1". Two
  // releases both have empty lists and come out equal.
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace qv::update
