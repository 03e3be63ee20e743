// The free-text detectors: e-mail, profile link (with or without its scheme), identity numbers
// that begin with letters and digit runs (the Chinese rules, then the numbering plans), tried in
// that order. Every detector looks back at most two bytes, so the scan is one pass over the
// text.
#include "pii/pii_text_detectors.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "pii/pii_phone_plans.h"
#include "support/ascii.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"
#include "support/uuid_text.h"

namespace qv::pii {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// One bare domain per profile service; subdomains of these count as well.
constexpr std::array<std::string_view, 9> kProfileHosts = {
    "github.com",  "linkedin.com", "gitee.com",     "weibo.com", "zhihu.com",
    "twitter.com", "facebook.com", "instagram.com", "x.com",
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_local_char(char c) {
  return is_letter(c) || is_ascii_digit(c) || c == '%' || c == '+' || c == '-' || c == '.' ||
         c == '_';
}
bool is_domain_char(char c) { return is_letter(c) || is_ascii_digit(c) || c == '-' || c == '.'; }
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool digits_at(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!is_ascii_digit(text[i])) return false;
  }
  return true;
}

std::optional<PiiDetection> email_at(std::string_view text, std::size_t p) {
  if (!is_letter(text[p]) && !is_ascii_digit(text[p])) return std::nullopt;
  if (p > 0 && is_local_char(text[p - 1])) return std::nullopt;
  std::size_t at = p;
  while (at < text.size() && is_local_char(text[at])) ++at;
  std::size_t domain_start = at + 1;
  if (at == text.size() || text[at] != '@') {
    // Inside a link the "@" is written "%40" (mailto%3Azhang%40example.com), and the run of
    // local characters has read past it.
    const std::size_t encoded = text.substr(p, at - p).find("%40");
    if (encoded == npos || encoded == 0) return std::nullopt;
    domain_start = p + encoded + 3;
  }
  std::size_t end = domain_start;
  while (end < text.size() && is_domain_char(text[end])) ++end;
  // Full stops that close a sentence belong to the sentence, not to the address.
  while (end > domain_start && text[end - 1] == '.') --end;
  const std::string_view domain = text.substr(domain_start, end - domain_start);
  if (domain.size() < 3 || domain.find('.') == npos) return std::nullopt;
  return PiiDetection{end, "email"};
}

bool ends_link(char32_t code_point) {
  switch (code_point) {
    case '"':
    case '\'':
    case ')':
    case ',':
    case '<':
    case '>':
    case ']':
    case '}':
    case 0x3002:  // ideographic full stop
    case 0xFF0C:  // full-width comma
      return true;
    default:
      return support::is_unicode_white_space(code_point);
  }
}

std::size_t link_end(std::string_view text, std::size_t p) {
  std::size_t at = p;
  while (at < text.size()) {
    char32_t code_point = 0;
    const std::size_t length = support::decode_utf8_at(text, at, code_point);
    if (length == 0) {
      ++at;
      continue;
    }
    if (ends_link(code_point)) break;
    at += length;
  }
  return at;
}

bool is_profile_host(std::string_view host) {
  for (const std::string_view profile : kProfileHosts) {
    if (host == profile) return true;
    if (host.size() > profile.size() && host.ends_with(profile) &&
        host[host.size() - profile.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

std::optional<PiiDetection> profile_link_at(std::string_view text, std::size_t p) {
  if (text[p] != 'h' && text[p] != 'H') return std::nullopt;
  if (text.size() - p < 8) return std::nullopt;
  if (p + 8 < text.size() && is_continuation_byte(text[p + 8])) return std::nullopt;
  const std::string head = ascii_lower(text.substr(p, 8));
  if (!head.starts_with("http://") && head != "https://") return std::nullopt;
  const std::size_t end = link_end(text, p);
  const std::string link = ascii_lower(text.substr(p, end - p));
  const std::size_t scheme_end = link.find("://");
  std::string_view host;
  if (scheme_end != npos) {
    host = std::string_view(link).substr(scheme_end + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    host = host.substr(0, host.find(':'));
  }
  if (!is_profile_host(host)) return std::nullopt;
  return PiiDetection{end, "url"};
}

// A profile link written without its scheme: "linkedin.com/in/zhangwei", "www.github.com/zw".
// The host must stand on its own (not after a "/", "@" or another host character) and a path
// must follow it.
std::optional<PiiDetection> bare_profile_link_at(std::string_view text, std::size_t p) {
  if (!is_letter(text[p]) && !is_ascii_digit(text[p])) return std::nullopt;
  if (p > 0 && (is_domain_char(text[p - 1]) || text[p - 1] == '/' || text[p - 1] == '@' ||
                text[p - 1] == ':')) {
    return std::nullopt;
  }
  std::size_t host_end = p;
  while (host_end < text.size() && is_domain_char(text[host_end])) ++host_end;
  if (host_end + 1 >= text.size() || text[host_end] != '/') return std::nullopt;
  if (!is_profile_host(ascii_lower(text.substr(p, host_end - p)))) return std::nullopt;
  const std::size_t end = link_end(text, p);
  if (end <= host_end + 1) return std::nullopt;
  return PiiDetection{end, "url"};
}

// The end of a mobile number that starts at `at`: eleven digits beginning with 1 and 3 to 9,
// run together or grouped 3-4-4 by single hyphens or single spaces. The number must end
// there: a further digit, or a separator followed by a digit, makes it part of a longer one.
std::size_t mobile_end_at(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '1' || text[at + 1] < '3' || text[at + 1] > '9') {
    return npos;
  }
  std::size_t end = npos;
  char separator = 0;
  if (digits_at(text, at, 11)) {
    end = at + 11;
  } else if (digits_at(text, at, 3) && at + 3 < text.size() &&
             (text[at + 3] == '-' || text[at + 3] == ' ')) {
    separator = text[at + 3];
    if (digits_at(text, at + 4, 4) && at + 8 < text.size() && text[at + 8] == separator &&
        digits_at(text, at + 9, 4)) {
      end = at + 13;
    }
  }
  if (end == npos) return npos;
  if (end < text.size() && is_ascii_digit(text[end])) return npos;
  if (end + 1 < text.size() && is_ascii_digit(text[end + 1]) &&
      (text[end] == '-' || (separator == ' ' && text[end] == ' '))) {
    return npos;
  }
  return end;
}

bool passes_luhn(std::string_view digits) {
  int sum = 0;
  bool doubled = false;
  for (std::size_t i = digits.size(); i-- > 0;) {
    int digit = digits[i] - '0';
    if (doubled) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

struct DigitRun {
  std::string digits;
  std::size_t end;
  bool hyphen = false;
};

// Digits and single hyphens between digits.
DigitRun read_digit_run(std::string_view text, std::size_t p) {
  DigitRun run{.digits = {}, .end = p};
  while (run.end < text.size()) {
    const char c = text[run.end];
    if (is_ascii_digit(c)) {
      run.digits.push_back(c);
    } else if (c == '-' && run.end + 1 < text.size() && is_ascii_digit(text[run.end + 1])) {
      run.hyphen = true;
    } else {
      break;
    }
    ++run.end;
  }
  return run;
}

// The rules of a digit run that starts at `p` once its start is known to be free.
std::optional<PiiDetection> digit_rules_at(std::string_view text, std::size_t p) {
  const DigitRun run = read_digit_run(text, p);
  const std::size_t count = run.digits.size();
  if (count == 17 && !run.hyphen && run.end < text.size() &&
      (text[run.end] == 'X' || text[run.end] == 'x')) {
    return PiiDetection{run.end + 1, "id"};
  }
  std::size_t mobile_end = mobile_end_at(text, p);
  if (mobile_end == npos && text.substr(p, 2) == "86") mobile_end = mobile_end_at(text, p + 2);
  if (mobile_end != npos) return PiiDetection{mobile_end, "phone"};
  if (count == 18 && !run.hyphen && run.digits[0] != '0') {
    const int year = std::stoi(run.digits.substr(6, 4));
    if (year >= 1900 && year <= 2099) return PiiDetection{run.end, "id"};
  }
  if (count >= 16 && count <= 19 && !run.hyphen && passes_luhn(run.digits)) {
    return PiiDetection{run.end, "bank"};
  }
  if (run.hyphen && count == 11 && run.digits[0] == '0') return PiiDetection{run.end, "phone"};
  return std::nullopt;
}

bool is_group_separator(char c) { return c == ' ' || c == '-' || c == '.'; }

struct DigitGroups {
  std::vector<std::size_t> sizes;
  std::size_t digits = 0;
  std::size_t end = 0;
};

// Digit groups joined by single blanks, hyphens or full stops, as numbers are written in many
// countries: "020 7946 0958", "415-555-0142", "0912.345.678".
DigitGroups read_digit_groups(std::string_view text, std::size_t at) {
  DigitGroups groups;
  groups.end = at;
  while (at < text.size() && is_ascii_digit(text[at])) {
    std::size_t end = at;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    groups.sizes.push_back(end - at);
    groups.digits += end - at;
    groups.end = end;
    if (end + 1 < text.size() && is_group_separator(text[end]) && is_ascii_digit(text[end + 1])) {
      at = end + 1;
    } else {
      break;
    }
  }
  return groups;
}

// The forms outside the Chinese rules, once those found nothing: a US social security number
// (3-2-4), and the telephone numbers of the numbering plans.
std::optional<PiiDetection> national_number_at(std::string_view text, std::size_t p) {
  const DigitGroups groups = read_digit_groups(text, p);
  if (groups.sizes == std::vector<std::size_t>{3, 2, 4} && text[p + 3] == '-' &&
      text[p + 6] == '-' && (groups.end == text.size() || !is_letter(text[groups.end]))) {
    return PiiDetection{groups.end, "id"};
  }
  if (const auto end = planned_phone_end(text, p)) return PiiDetection{*end, "phone"};
  return std::nullopt;
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// Identity numbers that begin with letters: Hong Kong "A123456(7)", Taiwan "A123456789" and
// passports "E12345678" / "EA1234567". The number stands on its own: no letter or digit
// before or after it.
std::optional<PiiDetection> lettered_id_at(std::string_view text, std::size_t p) {
  if (!is_upper(text[p])) return std::nullopt;
  if (p > 0 && (is_letter(text[p - 1]) || is_ascii_digit(text[p - 1]))) return std::nullopt;
  const std::size_t letters = p + 1 < text.size() && is_upper(text[p + 1]) ? 2 : 1;
  std::size_t end = p + letters;
  while (end < text.size() && is_ascii_digit(text[end])) ++end;
  const std::size_t digits = end - p - letters;
  if (digits == 6 && end + 2 < text.size() && text[end] == '(' &&
      (is_ascii_digit(text[end + 1]) || text[end + 1] == 'A') && text[end + 2] == ')') {
    return PiiDetection{end + 3, "id"};
  }
  if (end < text.size() && (is_letter(text[end]) || text[end] == '_')) return std::nullopt;
  const bool taiwan = letters == 1 && digits == 9 && (text[p + 1] == '1' || text[p + 1] == '2');
  const bool passport = letters + digits == 9 && digits >= 7;
  if (taiwan || passport) return PiiDetection{end, "id"};
  return std::nullopt;
}

constexpr std::string_view kFullWidthOpen = "\xEF\xBC\x88";   // （
constexpr std::string_view kFullWidthClose = "\xEF\xBC\x89";  // ）

// A landline whose area code stands in brackets: (010) 6275-1234, （0755）1234567, eleven
// digits in all as for a landline written with a hyphen; or a US number, (415) 555-0142.
std::optional<PiiDetection> bracketed_landline_at(std::string_view text, std::size_t p) {
  std::size_t at = p;
  if (text[at] == '(') {
    ++at;
  } else if (text.substr(at, kFullWidthOpen.size()) == kFullWidthOpen) {
    at += kFullWidthOpen.size();
  } else {
    return std::nullopt;
  }
  const std::size_t area_start = at;
  while (at < text.size() && is_ascii_digit(text[at])) ++at;
  const std::size_t area_digits = at - area_start;
  if (area_digits < 3 || area_digits > 4) return std::nullopt;
  if (at < text.size() && text[at] == ')') {
    ++at;
  } else if (text.substr(at, kFullWidthClose.size()) == kFullWidthClose) {
    at += kFullWidthClose.size();
  } else {
    return std::nullopt;
  }
  if (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || !is_ascii_digit(text[at])) return std::nullopt;
  if (text[area_start] != '0') {
    // A US number: (415) 555-0142.
    const DigitGroups local = read_digit_groups(text, at);
    if (area_digits != 3 || text[area_start] < '2' ||
        local.sizes != std::vector<std::size_t>{3, 4}) {
      return std::nullopt;
    }
    return PiiDetection{local.end, "phone"};
  }
  const DigitRun local = read_digit_run(text, at);
  if (area_digits + local.digits.size() != 11 || local.digits.size() < 7) return std::nullopt;
  return PiiDetection{local.end, "phone"};
}

// Full-width digits (０ to ９) are U+FF10 to U+FF19: EF BC 90 to EF BC 99.
bool full_width_digit_at(std::string_view text, std::size_t at) {
  return at + 3 <= text.size() && text[at] == '\xEF' && text[at + 1] == '\xBC' &&
         static_cast<unsigned char>(text[at + 2]) >= 0x90 &&
         static_cast<unsigned char>(text[at + 2]) <= 0x99;
}

constexpr std::string_view kFullWidthHyphen = "\xEF\xBC\x8D";  // －

// A number typed with full-width digits reads as the same number in ASCII digits: the run is
// translated, the digit rules applied to it and the match mapped back to the original bytes.
std::optional<PiiDetection> full_width_number_at(std::string_view text, std::size_t p) {
  if (!full_width_digit_at(text, p)) return std::nullopt;
  if (p >= 3 && full_width_digit_at(text, p - 3)) return std::nullopt;
  std::string ascii;
  std::vector<std::size_t> offsets;  // where each translated character starts in `text`
  std::size_t at = p;
  while (at < text.size()) {
    offsets.push_back(at);
    if (full_width_digit_at(text, at)) {
      ascii.push_back(static_cast<char>('0' + (static_cast<unsigned char>(text[at + 2]) - 0x90)));
      at += 3;
    } else if (is_ascii_digit(text[at]) || text[at] == '-') {
      ascii.push_back(text[at]);
      at += 1;
    } else if (text.substr(at, kFullWidthHyphen.size()) == kFullWidthHyphen) {
      ascii.push_back('-');
      at += kFullWidthHyphen.size();
    } else {
      offsets.pop_back();
      break;
    }
  }
  offsets.push_back(at);
  const std::optional<PiiDetection> found = digit_rules_at(ascii, 0);
  if (!found) return std::nullopt;
  return PiiDetection{offsets[found->end], found->kind};
}

std::optional<PiiDetection> digit_run_at(std::string_view text, std::size_t p) {
  if (p > 0 && is_ascii_digit(text[p - 1])) return std::nullopt;
  // A hyphen right before may be a dash of the prose ("电话-138…") or join a longer number;
  // only a whole mobile number is taken there.
  const bool after_hyphen = p > 0 && text[p - 1] == '-';
  if (text[p] == '+') {
    if (p > 0 && (is_letter(text[p - 1]) || is_ascii_digit(text[p - 1]))) return std::nullopt;
    if (const auto end = planned_phone_end(text, p)) return PiiDetection{*end, "phone"};
    return std::nullopt;
  }
  if (!is_ascii_digit(text[p])) return std::nullopt;
  if (after_hyphen) {
    const std::size_t end = mobile_end_at(text, p);
    if (end == npos) return std::nullopt;
    return PiiDetection{end, "phone"};
  }
  if (auto found = digit_rules_at(text, p)) return found;
  return national_number_at(text, p);
}

}  // namespace

std::size_t minted_identifier_end(std::string_view text, std::size_t p) {
  constexpr std::size_t kLength = 36;
  // Most positions fail the first test and cost two comparisons.
  if (text.size() - p < kLength || text[p + 8] != '-') return 0;
  if (p > 0 && (is_letter(text[p - 1]) || is_ascii_digit(text[p - 1]) || text[p - 1] == '-')) {
    return 0;
  }
  if (!is_hyphenated_uuid(text.substr(p, kLength))) return 0;
  const std::size_t end = p + kLength;
  if (end < text.size() &&
      (is_letter(text[end]) || is_ascii_digit(text[end]) || text[end] == '-')) {
    return 0;
  }
  return end;
}

std::optional<PiiDetection> detect_pii_at(std::string_view text, std::size_t p) {
  // Of the non-ASCII characters only full-width ones (EF BC ..) start a detection.
  if (static_cast<unsigned char>(text[p]) >= 0x80 && text[p] != '\xEF') return std::nullopt;
  if (auto found = email_at(text, p)) return found;
  if (auto found = profile_link_at(text, p)) return found;
  if (auto found = bare_profile_link_at(text, p)) return found;
  if (auto found = lettered_id_at(text, p)) return found;
  if (auto found = digit_run_at(text, p)) return found;
  if (auto found = bracketed_landline_at(text, p)) return found;
  return full_width_number_at(text, p);
}

}  // namespace qv::pii
