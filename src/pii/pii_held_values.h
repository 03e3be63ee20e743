// The values a masker holds go out as their placeholders wherever the text holds them again, as
// a value: at word boundaries where the script has them, in any letter case, and across the
// blanks and line breaks a text may wrap them with. Values that cannot single a person out (a
// dash, "无", "N/A", a placeholder word, a value of fewer than four letters or digits) are held
// for the member they stand in, and never looked for elsewhere: their bytes stand in ordinary
// text ("2019-03", "无人机") far more often than the person does.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "pii/pii_masking.h"

namespace qv::pii {

bool identifies_a_person(std::string_view value);

// The masker's held entries by their folded first character, brought up to date with
// the masker as it gains entries, so that most positions of a text are passed at once.
struct HeldValueIndex {
  std::array<std::vector<std::size_t>, 256> by_first_character;
  std::size_t indexed = 0;
};

struct HeldValueMatch {
  // The 0-based number of the entry, and where its occurrence ends in the text.
  std::size_t entry = 0;
  std::size_t end = 0;
};

// The longest held value that stands as a value at `p`.
std::optional<HeldValueMatch> held_value_at(const PiiMasker& masker, HeldValueIndex& index,
                                            std::string_view text, std::size_t p);

}  // namespace qv::pii
