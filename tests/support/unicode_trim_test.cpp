#include "support/unicode_trim.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeTrim, DropsWhiteSpaceCodePointsAtBothEndsOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  id  ", "id"},
      {"\t\n\v\f\rid\r\n", "id"},
      {"\xC2\xA0id\xC2\x85", "id"},          // NBSP, NEL
      {"\xE3\x80\x80id\xE2\x80\xAF", "id"},  // ideographic space, NNBSP
      {"\xE2\x80\x8A"
       "a b\xE2\x80\xA8",
       "a b"},                               // hair space, line separator
      {"\xE2\x80\x8Bid", "\xE2\x80\x8Bid"},  // zero width space is not white space
      {"   ", ""},
      {"", ""},
      {" \xFF ", "\xFF"},                 // stray byte stops the trimming
      {"\xE4\xB8\xAD ", "\xE4\xB8\xAD"},  // a CJK character at the end stays
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(qv::support::trim_unicode_whitespace(text), trimmed);
  }
}

}  // namespace
