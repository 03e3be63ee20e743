// Properties of single code points, through ICU: the simple case folding that compares two
// texts case-insensitively without changing their lengths in code points, and which characters
// join into words where words are written with spaces between them.
#pragma once

namespace qv::support {

// The simple case folding of one code point ('A' and 'a' fold alike, as do 'Σ', 'σ' and 'ς').
char32_t fold_code_point(char32_t code_point);

// A letter or digit of a script that writes spaces between words (Latin, Greek, Cyrillic, …):
// such characters run on into one word. Han, kana, Hangul and the scripts of South-East Asia
// write words without spaces, so there a word ends at any character.
bool joins_into_word(char32_t code_point);

bool is_unicode_letter_or_digit(char32_t code_point);

}  // namespace qv::support
