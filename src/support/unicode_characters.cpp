/*
 * Classifies and folds single code points through ICU, keeping no state of its own; the word test
 * narrows the letter-or-digit test by script.
 */
#include "support/unicode_characters.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace qv::support {

char32_t fold_code_point(char32_t code_point) {
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(code_point), U_FOLD_CASE_DEFAULT));
}

bool is_unicode_letter_or_digit(char32_t code_point) {
  return u_isalnum(static_cast<UChar32>(code_point)) != 0;
}

bool joins_into_word(char32_t code_point) {
  if (code_point < 0x80) {
    return (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z') ||
           (code_point >= '0' && code_point <= '9');
  }
  // Punctuation and combining marks leave here, so the default case below sees only letters and
  // digits.
  if (!is_unicode_letter_or_digit(code_point)) return false;
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(static_cast<UChar32>(code_point), &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HANGUL:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
      return false;
    default:
      // A letter of an unlisted script joins, unless the script lookup itself failed.
      return U_SUCCESS(status);
  }
}

}  // namespace qv::support
