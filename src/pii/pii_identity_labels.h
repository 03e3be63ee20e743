// Identity numbers written after a label that names an identity document ("身份证号：…",
// "Passport No. …", "NRIC …"). Behind such a label the number is masked whatever its letters and
// digits: the documents of each country have their own forms, and the label says what it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qv::pii {

struct LabelledIdentity {
  // Where the number starts and ends in the text; the label before it stays.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The identity number behind a label that starts at `p`.
std::optional<LabelledIdentity> labelled_identity_at(std::string_view text, std::size_t p);

}  // namespace qv::pii
