// Free-text scanning: at each position the e-mail, profile-link and digit-run detectors are
// tried in that order and the first match is replaced by its placeholder. Every detector looks
// back at most one byte, so the scan is one pass over the text.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pii/pii_masking.h"
#include "support/ascii.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

namespace qv::pii {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// One bare domain per profile service; subdomains of these count as well.
constexpr std::array<std::string_view, 9> kProfileHosts = {
    "github.com",  "linkedin.com", "gitee.com",     "weibo.com", "zhihu.com",
    "twitter.com", "facebook.com", "instagram.com", "x.com",
};

struct Detection {
  std::size_t end;
  std::string_view kind;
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

std::optional<Detection> email_at(std::string_view text, std::size_t p) {
  if (!is_letter(text[p]) && !is_ascii_digit(text[p])) return std::nullopt;
  if (p > 0 && is_local_char(text[p - 1])) return std::nullopt;
  std::size_t at = p;
  while (at < text.size() && is_local_char(text[at])) ++at;
  if (at == text.size() || text[at] != '@') return std::nullopt;
  const std::size_t domain_start = at + 1;
  std::size_t end = domain_start;
  while (end < text.size() && is_domain_char(text[end])) ++end;
  // Full stops that close a sentence belong to the sentence, not to the address.
  while (end > domain_start && text[end - 1] == '.') --end;
  const std::string_view domain = text.substr(domain_start, end - domain_start);
  if (domain.size() < 3 || domain.find('.') == npos) return std::nullopt;
  return Detection{end, "email"};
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

std::optional<Detection> profile_link_at(std::string_view text, std::size_t p) {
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
  return Detection{end, "url"};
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

std::optional<Detection> digit_run_at(std::string_view text, std::size_t p) {
  const bool after_number = p > 0 && (is_ascii_digit(text[p - 1]) || text[p - 1] == '-');
  if (text[p] == '+') {
    if (after_number || text.substr(p + 1, 2) != "86") return std::nullopt;
    const std::size_t end = mobile_end_at(text, p + 3);
    if (end == npos) return std::nullopt;
    return Detection{end, "phone"};
  }
  if (!is_ascii_digit(text[p]) || after_number) return std::nullopt;
  const DigitRun run = read_digit_run(text, p);
  const std::size_t count = run.digits.size();
  if (count == 17 && !run.hyphen && run.end < text.size() &&
      (text[run.end] == 'X' || text[run.end] == 'x')) {
    return Detection{run.end + 1, "id"};
  }
  std::size_t mobile_end = mobile_end_at(text, p);
  if (mobile_end == npos && text.substr(p, 2) == "86") mobile_end = mobile_end_at(text, p + 2);
  if (mobile_end != npos) return Detection{mobile_end, "phone"};
  if (count == 18 && !run.hyphen && run.digits[0] != '0') {
    const int year = std::stoi(run.digits.substr(6, 4));
    if (year >= 1900 && year <= 2099) return Detection{run.end, "id"};
  }
  if (count >= 16 && count <= 19 && !run.hyphen && passes_luhn(run.digits)) {
    return Detection{run.end, "bank"};
  }
  if (run.hyphen && count == 11 && run.digits[0] == '0') return Detection{run.end, "phone"};
  return std::nullopt;
}

std::size_t character_length(std::string_view text, std::size_t at) {
  char32_t code_point = 0;
  const std::size_t length = support::decode_utf8_at(text, at, code_point);
  return length == 0 ? 1 : length;
}

}  // namespace

std::string mask_pii_in_text(PiiMasker& masker, std::string_view text) {
  if (!masker.enabled || text.empty()) return std::string(text);
  std::string masked;
  masked.reserve(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    std::optional<Detection> found = email_at(text, p);
    if (!found) found = profile_link_at(text, p);
    if (!found) found = digit_run_at(text, p);
    if (found) {
      masked += pii_placeholder_for(masker, text.substr(p, found->end - p), found->kind);
      p = found->end;
      continue;
    }
    const std::size_t length = character_length(text, p);
    masked.append(text.substr(p, length));
    p += length;
  }
  return masked;
}

}  // namespace qv::pii
