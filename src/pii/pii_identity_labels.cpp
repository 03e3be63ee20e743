#include "pii/pii_identity_labels.h"

#include <array>
#include <string>

#include "pii/pii_text_detectors.h"
#include "support/ascii.h"

namespace qv::pii {
namespace {

// Longer labels first, so that "身份证号码" is read whole rather than as "身份证" and "号码".
constexpr std::array<std::string_view, 40> kIdentityLabels = {
    "identity card number",
    "identity card no",
    "identity number",
    "identity card",
    "national id number",
    "national id no",
    "national id",
    "id card number",
    "id card no",
    "id card",
    "id number",
    "id no",
    "passport number",
    "passport no",
    "passport",
    "social security number",
    "driver's license",
    "driving licence",
    "residence permit",
    "hkid",
    "nric",
    "mykad",
    "aadhaar",
    "ssn",
    "id",
    "居民身份证号码",
    "居民身份证号",
    "居民身份证",
    "身份证号码",
    "身份证号",
    "身份证",
    "证件号码",
    "证件号",
    "护照号码",
    "护照号",
    "护照",
    "港澳通行证",
    "台胞证",
    "回乡证",
    "居留证",
};

// What may stand between a label and its number: blanks, a colon, "No.", "#", "为", "是".
constexpr std::array<std::string_view, 9> kBetween = {
    " ", ":", "\xEF\xBC\x9A" /* ： */, "#", "no.", "no", "为", "是", ".",
};

constexpr std::size_t kMinCharacters = 5;

bool is_word_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_ascii_digit(c);
}
bool is_number_byte(char c) {
  return is_word_byte(c) || c == '-' || c == '(' || c == ')' || c == '/';
}

bool starts_with_folded(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = text[at + i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[i]) return false;
  }
  return true;
}

// The label that starts at `p`: an English one standing as a word of its own.
std::optional<std::size_t> label_end(std::string_view text, std::size_t p) {
  const bool ascii_start = static_cast<unsigned char>(text[p]) < 0x80;
  if (ascii_start && p > 0 && is_word_byte(text[p - 1])) return std::nullopt;
  for (const std::string_view label : kIdentityLabels) {
    if (!starts_with_folded(text, p, label)) continue;
    const std::size_t end = p + label.size();
    const bool english = static_cast<unsigned char>(label[0]) < 0x80;
    if (english && end < text.size() && is_word_byte(text[end])) continue;
    return end;
  }
  return std::nullopt;
}

std::size_t skip_between(std::string_view text, std::size_t at) {
  for (bool moved = true; moved;) {
    moved = false;
    for (const std::string_view between : kBetween) {
      if (!starts_with_folded(text, at, between)) continue;
      // "No" only as a word: "Nov 2019" is a date.
      if (between[0] == 'n' && at + between.size() < text.size() &&
          is_word_byte(text[at + between.size()]) && between.back() != '.') {
        continue;
      }
      at += between.size();
      moved = true;
      break;
    }
  }
  return at;
}

}  // namespace

std::optional<LabelledIdentity> labelled_identity_at(std::string_view text, std::size_t p) {
  const auto end_of_label = label_end(text, p);
  if (!end_of_label) return std::nullopt;
  const std::size_t begin = skip_between(text, *end_of_label);
  if (begin >= text.size() || !is_word_byte(text[begin])) return std::nullopt;
  // "id: 5f0c…": the ids this program gives resumes and sections are no one's document.
  if (minted_identifier_end(text, begin) != 0) return std::nullopt;
  // The number's groups may stand apart by single blanks ("1234 5678 9012") when each goes on
  // with a digit.
  std::size_t end = begin;
  std::size_t characters = 0;
  bool digit = false;
  while (end < text.size()) {
    if (is_number_byte(text[end])) {
      characters += is_word_byte(text[end]) ? 1 : 0;
      digit = digit || is_ascii_digit(text[end]);
      ++end;
    } else if (text[end] == ' ' && end + 1 < text.size() && is_ascii_digit(text[end + 1]) &&
               digit) {
      ++end;
    } else {
      break;
    }
  }
  while (end > begin && (text[end - 1] == '-' || text[end - 1] == '/' || text[end - 1] == '(')) {
    --end;
  }
  if (!digit || characters < kMinCharacters) return std::nullopt;
  return LabelledIdentity{.begin = begin, .end = end};
}

}  // namespace qv::pii
