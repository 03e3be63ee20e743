/*
 * Finds which held value, if any, stands at a position of a text. An index keyed by first
 * character narrows the entries to a few candidates; each is then compared code point by code
 * point, ignoring case and tolerating line wraps, and tested for word boundaries, and the longest
 * survivor wins. The index remembers how many entries it has read, so it must stay with one masker
 * whose entries are only appended. Whether a value is distinctive enough is a separate test; the
 * lookup goes by the entry's held flag.
 */
#include "pii/pii_held_values.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/ascii.h"
#include "support/unicode_characters.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

namespace qv::pii {
namespace {

constexpr std::size_t kIdentifyingCharacters = 4;

// Words people type into a contact field they do not want to fill, in lower case; the shorter
// ones ("N/A", "无", "-") have too few letters to count anyway.
constexpr std::array<std::string_view, 15> kPlaceholderWords = {
    "none",          "null",         "unknown",       "undefined", "not applicable",
    "not available", "not provided", "not specified", "private",   "confidential",
    "hidden",        "暂不提供",     "暂无信息",      "不便透露",  "不方便透露",
};

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;
};

// A byte that is not well-formed UTF-8 stands for itself.
CodePoint code_point_at(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return {byte, 1};
  char32_t value = 0;
  const std::size_t length = support::decode_utf8_at(text, at, value);
  // The length is 1 even here, so loops that advance by it cannot stall on broken UTF-8.
  if (length == 0) return {byte, 1};
  return {value, length};
}

std::optional<char32_t> code_point_before(std::string_view text, std::size_t at) {
  if (at == 0) return std::nullopt;
  std::size_t start = at - 1;
  while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  const CodePoint found = code_point_at(text, start);
  // The character found must end exactly at `at`. For a stray 0x80 after "a", the search backs up
  // to "a", which ends one byte short, so the stray byte itself is returned.
  if (start + found.length != at) return static_cast<unsigned char>(text[at - 1]);
  return found.value;
}

bool is_space(char32_t code_point) { return support::is_unicode_white_space(code_point); }

std::size_t skip_spaces(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const CodePoint found = code_point_at(text, at);
    if (!is_space(found.value)) break;
    at += found.length;
  }
  return at;
}

// Where the text goes on after a line break that stands at `at` with the blanks around it; `at`
// itself when no line break stands there.
std::size_t past_line_break(std::string_view text, std::size_t at) {
  // Passes one line break only, so a blank line still separates. Blanks without a break are not
  // passed either: "ab12" is found in "ab\n  12" but not in "ab 12".
  std::size_t next = at;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
  if (next < text.size() && text[next] == '\r') ++next;
  if (next >= text.size() || text[next] != '\n') return at;
  ++next;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
  return next;
}

// Characters that fold alike must share a bucket, or a match would be missed. Unrelated ones may
// share it, as U+4E2D and "-" do at 0x2D; that costs only a failed comparison.
std::size_t bucket_of(char32_t code_point) {
  if (code_point < 0x80) {
    return code_point >= 'A' && code_point <= 'Z' ? code_point - 'A' + 'a' : code_point;
  }
  return support::fold_code_point(code_point) & 0xFF;
}

// Where `value` (trimmed) ends when the text holds it at `p`.
std::optional<std::size_t> occurrence_end(std::string_view value, std::string_view text,
                                          std::size_t p) {
  std::size_t v = 0;
  std::size_t t = p;
  while (v < value.size()) {
    const CodePoint wanted = code_point_at(value, v);
    if (is_space(wanted.value)) {
      // A run of white space in the value matches any run in the text, whatever its length or
      // kind, but at least one such character must be there.
      if (t >= text.size() || !is_space(code_point_at(text, t).value)) return std::nullopt;
      v = skip_spaces(value, v);
      t = skip_spaces(text, t);
      continue;
    }
    // No break is passed before the first character, so a match begins exactly at `p`; none is
    // passed after the last, so the end excludes a trailing break.
    if (v > 0) t = past_line_break(text, t);
    if (t >= text.size()) return std::nullopt;
    const CodePoint found = code_point_at(text, t);
    if (support::fold_code_point(found.value) != support::fold_code_point(wanted.value)) {
      return std::nullopt;
    }
    v += wanted.length;
    t += found.length;
  }
  return t;
}

bool stands_as_value(std::string_view value, std::string_view text, std::size_t p,
                     std::size_t end) {
  const char32_t first = code_point_at(value, 0).value;
  // An edge rejects the match only when the characters on both sides of it join into a word. The
  // start and end of the text therefore count as boundaries.
  if (support::joins_into_word(first)) {
    const auto before = code_point_before(text, p);
    if (before && support::joins_into_word(*before)) return false;
  }
  const auto last = code_point_before(value, value.size());
  if (last && support::joins_into_word(*last) && end < text.size() &&
      support::joins_into_word(code_point_at(text, end).value)) {
    return false;
  }
  return true;
}

}  // namespace

bool identifies_a_person(std::string_view value) {
  const std::string_view trimmed = support::trim_unicode_whitespace(value);
  std::size_t characters = 0;
  std::optional<char32_t> first;
  bool varied = false;
  for (std::size_t at = 0; at < trimmed.size();) {
    const CodePoint found = code_point_at(trimmed, at);
    at += found.length;
    // Punctuation and blanks are not counted: "12-34" has four characters and "1-2-3" only three.
    if (!support::is_unicode_letter_or_digit(found.value)) continue;
    ++characters;
    const char32_t lower = support::fold_code_point(found.value);
    if (!first) first = lower;
    varied = varied || lower != *first;
  }
  // A single repeated character, as in "0000" or "XXxx", identifies no one, however long it is.
  if (characters < kIdentifyingCharacters || !varied) return false;
  // The placeholder words are written in ASCII letters or in Chinese, which has no case.
  const std::string word = ascii_lowercase(std::string(trimmed));
  // The whole trimmed value is compared, so "unknown" is refused while "unknown road 5" is not.
  return std::ranges::find(kPlaceholderWords, word) == kPlaceholderWords.end();
}

std::optional<HeldValueMatch> held_value_at(const PiiMasker& masker, HeldValueIndex& index,
                                            std::string_view text, std::size_t p) {
  // Only entries added since the last call are read. The held flag is looked at once, here, so it
  // must be settled before the entry is indexed. A held value must not be blank, because its first
  // character is read without a check.
  for (; index.indexed < masker.entries.size(); ++index.indexed) {
    const std::string& value = masker.entries[index.indexed].value;
    if (!masker.entries[index.indexed].held) continue;
    const std::string_view trimmed = support::trim_unicode_whitespace(value);
    index.by_first_character[bucket_of(code_point_at(trimmed, 0).value)].push_back(index.indexed);
  }
  const std::vector<std::size_t>& candidates =
      index.by_first_character[bucket_of(code_point_at(text, p).value)];
  std::optional<HeldValueMatch> longest;
  std::size_t longest_value = 0;
  for (const std::size_t entry : candidates) {
    const std::string_view value = support::trim_unicode_whitespace(masker.entries[entry].value);
    // Lengths are compared in bytes before the costlier match. Once a 9-byte value has matched,
    // others of up to 9 bytes are skipped, so of equal lengths the earlier entry wins.
    if (value.size() <= longest_value) continue;
    const auto end = occurrence_end(value, text, p);
    if (!end || !stands_as_value(value, text, p, *end)) continue;
    // The end comes from the text, since a wrapped occurrence can take more bytes than the value.
    longest = HeldValueMatch{.entry = entry, .end = *end};
    longest_value = value.size();
  }
  return longest;
}

}  // namespace qv::pii
